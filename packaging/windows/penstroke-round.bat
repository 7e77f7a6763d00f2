@echo off
rem penstroke: a stroke with round ends, as lines and arcs (radius 4.0 at point 1, 1.0 at point 2)
"%~dp0penstroke.exe" -m2 -s40 -e10 -l1
