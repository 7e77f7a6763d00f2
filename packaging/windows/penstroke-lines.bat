@echo off
rem penstroke: round ends along every selected line, as a black solid (radius 5.0 at the first point of each line, 1.5 at its second)
"%~dp0penstroke.exe" -a -m2 -s50 -e15 -l2
