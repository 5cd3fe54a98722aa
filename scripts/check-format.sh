#!/usr/bin/env bash
# Fails when a C++ file of the repository is not in the format of the
# project's .clang-format, naming the files and the command that formats them.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || bash scripts/install-deps.sh
mal=()
while IFS= read -r -d '' f; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || mal+=("$f")
done < <(git ls-files -z '*.cpp' '*.h')
if [ ${#mal[@]} -gt 0 ]; then
    echo "Arquivos fora do formato do projeto (.clang-format):" >&2
    printf '  %s\n' "${mal[@]}" >&2
    echo "Para formatar: clang-format -i ${mal[*]}" >&2
    exit 1
fi
echo "Formato: $(git ls-files '*.cpp' '*.h' | wc -l) arquivos C++ conferidos."
