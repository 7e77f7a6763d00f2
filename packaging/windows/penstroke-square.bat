@echo off
rem penstroke: a stroke with square ends, as lines (radius 4.0 at point 1, 1.0 at point 2)
"%~dp0penstroke.exe" -m1 -s40 -e10 -l1
