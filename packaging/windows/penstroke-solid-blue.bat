@echo off
rem penstroke: a stroke with round ends, as a blue solid with its outline (radius 6.0 at point 1, 1.5 at point 2)
"%~dp0penstroke.exe" -m2 -s60 -e15 -l3 -r30 -g120 -b200
