#!/bin/sh
# Starts Mossgrove Launcher in the player's own launcher folder.
#
# The launcher works in the folder it is started in: its slots (saves/), builds (versions/) and
# backups (backups/) live there beside the pictures, sounds and room table it ships with. The
# package keeps the program and those shipped files in one folder of its own; this command puts
# the shipped files into the player's launcher folder (again after an upgrade, when the package's
# copy changed) and starts the program there. Nothing else in that folder is ever touched.
#
# The launcher folder is $MOSSGROVE_LAUNCHER_FOLDER when set, otherwise
# $XDG_DATA_HOME/mossgrove-launcher (by default ~/.local/share/mossgrove-launcher).
set -eu

program_name=mossgrove-launcher
# The program folder sits at <prefix>/lib/mossgrove-launcher beside <prefix>/bin.
here=$(dirname "$(readlink -f "$0")")
program_folder=$(readlink -f "$here/../lib/$program_name")

if [ -n "${MOSSGROVE_LAUNCHER_FOLDER:-}" ]; then
    launcher_folder=$MOSSGROVE_LAUNCHER_FOLDER
else
    if [ -z "${HOME:-}" ] && [ -z "${XDG_DATA_HOME:-}" ]; then
        echo "$program_name: neither HOME nor XDG_DATA_HOME is set; set MOSSGROVE_LAUNCHER_FOLDER" >&2
        exit 1
    fi
    launcher_folder=${XDG_DATA_HOME:-$HOME/.local/share}/$program_name
fi

if [ ! -x "$program_folder/$program_name" ]; then
    echo "$program_name: the program is missing from $program_folder" >&2
    exit 1
fi

mkdir -p -- "$launcher_folder/saves" "$launcher_folder/versions" "$launcher_folder/backups"

# A shipped file is replaced through a temporary name, so an interrupted refresh never leaves a
# half-written picture or room table behind.
for shipped in "$program_folder"/*; do
    name=$(basename "$shipped")
    [ -f "$shipped" ] && [ "$name" != "$program_name" ] || continue
    target=$launcher_folder/$name
    if [ -f "$target" ] && cmp -s -- "$shipped" "$target"; then
        continue
    fi
    temporary=$launcher_folder/.$name.new
    cp -- "$shipped" "$temporary"
    chmod 644 -- "$temporary"
    mv -f -T -- "$temporary" "$target"
done

cd -- "$launcher_folder"
exec "$program_folder/$program_name" "$@"
