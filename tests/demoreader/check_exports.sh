#!/bin/sh
# Checks that a build of the demo reader exports exactly its five functions,
# under their plain names.
#   check_exports.sh nm FILE            a Linux shared library (nm -D)
#   check_exports.sh objdump TOOL FILE  a DLL (TOOL is the lane's objdump)
#   check_exports.sh objdump TOOL FILE --optional   passes (77) when FILE is missing
set -u
want="FindClosePack
FindFirstPack
FindNextPack
kv_DecodeSinglePacket
kv_GetFileInfo"

case "$1" in
nm)
    file="$2"
    got=$(nm -D --defined-only "$file" | awk 'NF >= 3 { print $3 }' | sort) || exit 1
    ;;
objdump)
    tool="$2"
    file="$3"
    if [ ! -f "$file" ] && [ "${4:-}" = "--optional" ]; then
        echo "skipped: $file is not built"
        exit 77
    fi
    # The names stand in the "[Ordinal/Name Pointer] Table" up to its blank line.
    got=$("$tool" -p "$file" | awk '/\[Ordinal\/Name Pointer\] Table/ { on = 1; next }
                                    on && NF == 0 { on = 0 }
                                    on { print $NF }' | sort) || exit 1
    ;;
*)
    echo "usage: $0 nm FILE | objdump TOOL FILE [--optional]" >&2
    exit 2
    ;;
esac

if [ "$got" != "$want" ]; then
    echo "exports of $file differ from the five functions:"
    echo "--- expected"
    echo "$want"
    echo "--- found"
    echo "$got"
    exit 1
fi
echo "exports of $file: the five functions, undecorated"
