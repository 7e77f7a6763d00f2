@echo off
rem penstroke: round ends along every selected line, as a black solid (radius 5.0 at the first point of each line, 1.5 at its second)
"%~dp0penstroke.exe" -a -m2 -s50 -e15 -l2
if not errorlevel 1 if errorlevel 0 exit /b 0
rem Any other status, -1 too, keeps this window open until a key is pressed,
rem so that the message of the failed run can be read.
set penstroke_status=%errorlevel%
echo penstroke: exit status %penstroke_status%
pause
exit /b %penstroke_status%
