@echo off
rem penstroke: connected selected lines as one stroke with pointed ends, as a black solid (radius 5.0 at the start of each path, 1.0 at its end)
rem 選んだ線のうちつながった線を 1 本の線として、とがった端、黒のソリッドで描きます（入りの半径 5.0、抜きの半径 1.0）。
rem 自分用の線は、このファイルを別の名前でコピーし、penstroke.exe の行のオプションを書き換えて作ります。
rem Copy this file under a new name and change the options on its penstroke.exe line for strokes of your own.
setlocal
rem What penstroke says on standard error ("2>") goes to a file of its own,
rem so that the window stays open whenever there is something to read: a
rem failure, or a warning after a good run (status 0). Change the options
rem before the "2>".
rem penstroke が何か表示したとき（失敗や警告）だけ、読めるようにウィンドウを開いたままにします。
set "penstroke_said=%TEMP%\penstroke-%RANDOM%%RANDOM%.txt"
"%~dp0penstroke.exe" -c -m3 -s50 -e10 -l2 2>"%penstroke_said%"
set penstroke_status=%errorlevel%
set penstroke_size=0
for %%f in ("%penstroke_said%") do set penstroke_size=%%~zf
if "%penstroke_status%"=="0" if "%penstroke_size%"=="0" goto done
type "%penstroke_said%" 1>&2
echo.
if "%penstroke_status%"=="0" goto warned
echo penstroke は失敗しました（終了コード %penstroke_status%）。上の理由を読んで、何かキーを押してください。
echo penstroke failed (exit status %penstroke_status%). Read the reason above, then press any key.
goto wait
:warned
echo penstroke は描き終わりましたが、上の警告があります。読んだら、何かキーを押してください。
echo penstroke has drawn, with the warning above. Read it, then press any key.
:wait
pause >nul
:done
del "%penstroke_said%" 2>nul
exit /b %penstroke_status%
