@echo off
rem penstroke: connected selected lines as one stroke with pointed ends, as a black solid (radius 5.0 at the start of each path, 1.0 at its end)
"%~dp0penstroke.exe" -c -m3 -s50 -e10 -l2
if not errorlevel 1 if errorlevel 0 exit /b 0
rem Any other status, -1 too, keeps this window open until a key is pressed,
rem so that the message of the failed run can be read.
set penstroke_status=%errorlevel%
echo penstroke: exit status %penstroke_status%
pause
exit /b %penstroke_status%
