@echo off
rem penstroke-preview: what a penstroke batch file would draw, as a picture
rem in the web browser. It runs that batch file on a copy of JWC_TEMP.TXT:
rem the CAD program's file is never changed, so nothing is drawn in the CAD.
rem penstroke のバッチファイルで描く線を、ブラウザーで図にして見せます。
rem JWC_TEMP.TXT のコピーで試すので、CAD のファイルは変わらず、CAD には何も描かれません。
rem
rem   penstroke-preview.bat [BATCH-FILE]
rem
rem Without a batch file it lists the batch files beside it (the bundled
rem ones and your own copies) and asks for one. Without JWC_TEMP.TXT in the current folder it tries the
rem example, examples\JWC_TEMP.TXT.
setlocal
set "penstroke_here=%~dp0"
set "penstroke_self=%~nx0"
set "penstroke_script=%~1"
if not "%penstroke_script%"=="" goto chosen

echo どのバッチファイルで試しますか。番号を入力して Enter キーを押してください。
echo Which batch file shall be tried? Type its number and press Enter.
set penstroke_count=0
pushd "%penstroke_here%"
for %%f in (*.bat) do call :list "%%~ff"
popd
set penstroke_pick=
set /p "penstroke_pick=番号 / number: "
if "%penstroke_pick%"=="" goto no_choice
call set "penstroke_script=%%penstroke_choice_%penstroke_pick%%%"
if "%penstroke_script%"=="" goto no_choice

:chosen
if not exist "%penstroke_script%" if exist "%penstroke_here%%penstroke_script%" set "penstroke_script=%penstroke_here%%penstroke_script%"
if not exist "%penstroke_script%" goto no_script

rem The CAD program's file, or the example when there is none.
set "penstroke_input=%CD%\JWC_TEMP.TXT"
if exist "%penstroke_input%" goto copy
set "penstroke_input=%penstroke_here%examples\JWC_TEMP.TXT"
echo このフォルダーに JWC_TEMP.TXT がないので、例のファイルで試します。
echo No JWC_TEMP.TXT in this folder: trying the example file.

:copy
set "penstroke_dir=%TEMP%\penstroke-preview"
if exist "%penstroke_dir%" rd /s /q "%penstroke_dir%"
md "%penstroke_dir%" 2>nul
copy /y "%penstroke_input%" "%penstroke_dir%\JWC_TEMP.TXT" >nul
if errorlevel 1 goto no_copy
pushd "%penstroke_dir%"
call "%penstroke_script%"
set penstroke_status=%errorlevel%
popd
if not "%penstroke_status%"=="0" goto no_picture

rem With a trace option the result is in JWC_TEMP.$$$.
set "penstroke_result=%penstroke_dir%\JWC_TEMP.TXT"
if exist "%penstroke_dir%\JWC_TEMP.$$$" set "penstroke_result=%penstroke_dir%\JWC_TEMP.$$$"
set "penstroke_picture=%penstroke_dir%\penstroke-preview.svg"
"%penstroke_here%penstroke-view.exe" "%penstroke_result%" -o "%penstroke_picture%"
if errorlevel 1 goto no_view
start "" "%penstroke_picture%"
exit /b 0

:list
if /i "%~nx1"=="%penstroke_self%" goto :eof
set /a penstroke_count+=1
set "penstroke_choice_%penstroke_count%=%~1"
echo   %penstroke_count%  %~nx1
goto :eof

:no_choice
echo その番号のバッチファイルはありません。
echo There is no batch file of that number.
goto fail

:no_script
echo バッチファイル %penstroke_script% が見つかりません。
echo The batch file %penstroke_script% is not there.
goto fail

:no_copy
echo %penstroke_input% をコピーできませんでした。
echo %penstroke_input% could not be copied.
goto fail

:no_view
echo 図を作れませんでした（上のメッセージを見てください）。
echo The picture could not be made: see the message above.
goto fail

:no_picture
echo penstroke が描かなかったので、図はありません。
echo penstroke drew nothing, so there is no picture.
exit /b %penstroke_status%

:fail
echo 何かキーを押すと閉じます。 / Press any key to close.
pause >nul
exit /b 1
