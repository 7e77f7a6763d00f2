@echo off
rem penstroke: a stroke with round ends, as lines and arcs (radius 4.0 at point 1, 1.0 at point 2)
"%~dp0penstroke.exe" -m2 -s40 -e10 -l1
if not errorlevel 1 if errorlevel 0 exit /b 0
rem Any other status, -1 too, keeps this window open until a key is pressed,
rem so that the message of the failed run can be read.
set penstroke_status=%errorlevel%
echo penstroke: exit status %penstroke_status%
pause
exit /b %penstroke_status%
