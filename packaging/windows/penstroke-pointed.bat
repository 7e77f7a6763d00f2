@echo off
rem penstroke: a brush stroke with pointed ends, as a black solid (radius 3.0 at point 1, 0.5 at point 2)
"%~dp0penstroke.exe" -m3 -s30 -e5 -l2
