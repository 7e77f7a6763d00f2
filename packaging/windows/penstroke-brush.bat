@echo off
rem penstroke: connected selected lines as one stroke with round ends, as a black solid, in the brush profile -p4: it enters at radius 1.0, swells to 5.0 over the first 0.15 of its length, runs full and falls back to 1.0 over the last 0.4
rem 選んだ線のうちつながった線を 1 本の線として、丸い端、黒のソリッドで描きます。太さは筆（-p4）：半径 1.0 で入り、長さの最初の 0.15 で 5.0 までふくらみ、そのまま送り、最後の 0.4 で 1.0 に戻ります。
rem 自分用の線は、このファイルを別の名前でコピーし、penstroke.exe の行のオプションを書き換えて作ります。
rem Copy this file under a new name and change the options on its penstroke.exe line for strokes of your own.
setlocal
rem What penstroke says on standard error ("2>") goes to a file of its own,
rem so that the window stays open whenever there is something to read: a
rem failure, or a warning after a good run (status 0). Change the options
rem before the "2>".
rem penstroke が何か表示したとき（失敗や警告）だけ、読めるようにウィンドウを開いたままにします。
set "penstroke_said=%TEMP%\penstroke-%RANDOM%%RANDOM%.txt"
"%~dp0penstroke.exe" -c -m2 -s50 -e10 -l2 -p4 2>"%penstroke_said%"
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
