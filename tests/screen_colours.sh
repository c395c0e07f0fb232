# Sourced by the tests that compare a terminal's colours (through tmux_common.sh, and by
# tests/windows/run.sh): one decoder of the SGR codes in what `tmux capture-pane -e` gives.

# sgr_colours [CODE...]: for each line on standard input, one line out with a word per
# column: the number of the SGR foreground code that column is drawn in, 39 (the terminal's
# own) where none is set or after a reset. The CODEs count as 39 too: on Wine's console,
# light grey (37) is the default colour.
sgr_colours() {
  local s cur p codes out own=" 0 39 $* "
  while IFS= read -r s; do
    cur=39 out=()
    while [ -n "$s" ]; do
      if [[ $s =~ ^$'\e'\[([0-9\;]*)m ]]; then
        # ESC [ m, with no number, is a reset like ESC [ 0 m.
        codes=${BASH_REMATCH[1]:-0}
        s=${s:${#BASH_REMATCH[0]}}
        for p in ${codes//;/ }; do
          if [[ $own == *" $p "* ]]; then
            cur=39
          else
            case $p in 3[0-7] | 9[0-7]) cur=$p ;; esac
          fi
        done
      else
        out+=("$cur")
        s=${s:1}
      fi
    done
    echo "${out[*]}"
  done
}
