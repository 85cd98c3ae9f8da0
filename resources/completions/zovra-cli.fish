# fish completion for zovra-cli: its options, their values, and files and
# folders for the rest (fish offers those by itself).
complete -c zovra-cli -l csv -d 'CSV on standard output (the default)'
complete -c zovra-cli -l json -d 'One JSON object per line and per file'
complete -c zovra-cli -l no-header -d 'CSV without its header line'
complete -c zovra-cli -s j -l jobs -x -d 'Files analysed at once'
complete -c zovra-cli -l files-from -r -F -d 'Also analyse the paths listed in a file (- for standard input)'
complete -c zovra-cli -s 0 -l null -d 'With --files-from, each path ends in NUL'
complete -c zovra-cli -s L -l follow-links -d 'Follow links to folders'
complete -c zovra-cli -l write-tags -d "Write key and tempo into the files' tags"
complete -c zovra-cli -l key-format -x -a 'standard wheel both' -d 'The key as written in the tags'
complete -c zovra-cli -l dry-run -d 'With --write-tags, name the changes and write nothing'
complete -c zovra-cli -l overwrite -d 'With --write-tags, replace values already in the tags'
complete -c zovra-cli -l bpm-range -x -d 'Fold tempos into LOW-HIGH'
complete -c zovra-cli -s q -l quiet -d 'No progress line'
complete -c zovra-cli -s h -l help -d 'Show the help'
complete -c zovra-cli -l version -d 'Show the version'
