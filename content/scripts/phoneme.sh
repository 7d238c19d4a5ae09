#!/usr/bin/env bash
# Prints the phonemes espeak-ng produces for a word, as the term table's last column
# wants them. With --aussprache "..." it prints those of a phoneme override instead.
#   content/scripts/phoneme.sh Zebra
#   content/scripts/phoneme.sh --aussprache "ts'e:bra"
set -euo pipefail
if [[ "${1:-}" == "--aussprache" ]]; then
  text="[[${2:?phonemes missing}]]"
else
  text="${1:?word missing}"
fi
out=$(espeak-ng -v de -q -x "$text" | sed "s/_|//g")
echo $out
