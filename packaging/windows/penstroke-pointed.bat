@echo off
rem penstroke: a brush stroke with pointed ends, as a black solid (radius 3.0 at point 1, 0.5 at point 2)
"%~dp0penstroke.exe" -m3 -s30 -e5 -l2
if not errorlevel 1 if errorlevel 0 exit /b 0
rem Any other status, -1 too, keeps this window open until a key is pressed,
rem so that the message of the failed run can be read.
set penstroke_status=%errorlevel%
echo penstroke: exit status %penstroke_status%
pause
exit /b %penstroke_status%
