#!/usr/bin/env bash
# Prints the installer's lists as NSIS macros: every file of the program's folder to install and,
# the other way round, to remove; and a Start menu entry for the board and for each action of
# the desktop entry, by its Polish name.
# Usage: nsis-lists.sh FOLDER DESKTOP_ENTRY
set -euo pipefail
folder=$1
entry=$2
cd "$folder"

win() { printf '%s' "$1" | tr / '\\'; }

echo '!macro InstallFiles'
find . -type d | sort | while read -r dir; do
    dir=${dir#./}
    [ "$dir" = . ] && dir=
    echo "    SetOutPath \"\$INSTDIR${dir:+\\$(win "$dir")}\""
    find "./$dir" -maxdepth 1 -type f | sort | while read -r file; do
        echo "    File \"\${SOURCE}/${file#./}\""
    done
done
echo '!macroend'

echo '!macro RemoveFiles'
find . -type f | sort | while read -r file; do
    echo "    Delete \"\$INSTDIR\\$(win "${file#./}")\""
done
find . -mindepth 1 -type d | sort -r | while read -r dir; do
    echo "    RMDir \"\$INSTDIR\\$(win "${dir#./}")\""
done
echo '!macroend'

echo "!define SIZE_KB $(du -sk . | cut -f1)"

# The board, then the actions in the entry's order.
shortcuts=("TirnelaPlus|")
name=
while IFS= read -r line; do
    case $line in
    '[Desktop Action '*) name= ;;
    'Name[pl]='*) name=${line#'Name[pl]='} ;;
    'Exec=tirnela '*) [ -n "$name" ] && shortcuts+=("$name|${line#Exec=tirnela }") ;;
    esac
done <"$entry"
echo '!macro MakeShortcuts'
for s in "${shortcuts[@]}"; do
    echo "    CreateShortCut \"\${MENU}\\${s%%|*}.lnk\" \"\$INSTDIR\\tirnela.exe\" \"${s#*|}\""
done
echo '!macroend'
echo '!macro RemoveShortcuts'
for s in "${shortcuts[@]}"; do
    echo "    Delete \"\${MENU}\\${s%%|*}.lnk\""
done
echo '!macroend'
