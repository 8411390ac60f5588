#!/bin/bash
# The long options of vocabulor-cli are listed in five places: its option
# table, its --help, the man page, the bash completion and the options table
# of docs/cli.md. Fails, naming the place and the difference, when any of
# them has a set of long options other than the option table's.
# usage: cli_options_agree.sh SOURCE_DIR CLI
set -u
src=$1
cli=$2

long_options() { grep -o -- '--[a-z][a-z-]*' | sort -u; }

table=$(sed -n '/kOptions\[\] = {/,/{nullptr/p' "$src/ui/cli/cli_options.cpp" |
  grep -o '{"[a-z-]*"' | sed 's/{"/--/; s/"//' | sort -u)
help=$("$cli" --help | grep '^  -' | cut -c1-24 | long_options)
man=$(sed -n '/^\.SH OPTIONS/,/^\.SH [^O]/p' "$src/man/vocabulor-cli.1" |
  grep '^\.B' | sed 's/\\-/-/g' | long_options)
completion=$(sed -n '/cur == -\*/,/else/p' "$src/tools/completion/vocabulor-cli" | long_options)
docs=$(grep '^| `-' "$src/docs/cli.md" | cut -d'|' -f2 | long_options)

if [ -z "$table" ]; then
  echo "no long options found in ui/cli/cli_options.cpp" >&2
  exit 1
fi
status=0
for place in help man completion docs; do
  if [ "${!place}" != "$table" ]; then
    echo "$place disagrees with the option table (< table, > $place):" >&2
    diff <(echo "$table") <(echo "${!place}") >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "$(echo "$table" | wc -l) long options, the same in all five places"
exit $status
