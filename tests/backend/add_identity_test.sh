#!/usr/bin/env bash
# scripts/backend add-identity against the running test backend: the secret lands in the
# player's config folder for the owner's eyes only, is never printed, logs the identity in,
# stays when the command runs again and is replaced (the old one refused) when its file is
# gone.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
: "${KITCHEN_BACKEND_DIR:?}" "${XDG_CONFIG_HOME:?}"
social=$(node -e 'console.log(JSON.parse(require("fs").readFileSync(process.argv[1])).social)' "$KITCHEN_BACKEND_DIR/backend.json")
id="7$(od -An -tu4 -N4 /dev/urandom | tr -d ' ')"
folder="$XDG_CONFIG_HOME/kitchen/social"
fail() { echo "FAIL: $*" >&2; exit 1; }

login_status() {
  curl -s -o /dev/null -w '%{http_code}' -H 'Content-Type: application/json' \
    -d "{\"id\":\"$id\",\"secret\":\"$1\"}" "$social/login"
}

output=$(bash "$root/scripts/backend" add-identity "$id" "Test Cook" 2>&1) || fail "add-identity failed: $output"
file="$folder/$id.secret"
[ -f "$file" ] || fail "no secret file $file"
[ "$(stat -c %a "$file")" = 600 ] || fail "secret file mode $(stat -c %a "$file")"
[ "$(stat -c %a "$folder")" = 700 ] || fail "secret folder mode $(stat -c %a "$folder")"
secret=$(tr -d '\n' <"$file")
[ "${#secret}" -ge 32 ] || fail "secret too short"
[[ "$output" != *"$secret"* ]] || fail "the secret was printed"
[ "$(login_status "$secret")" = 200 ] || fail "the secret does not log in"
[ "$(login_status "${secret}x")" = 401 ] || fail "a wrong secret logs in"
name=$(curl -s "$social/identities" | node -e 'let t="";process.stdin.on("data",d=>t+=d).on("end",()=>{const f=JSON.parse(t).data.find(i=>i.id===process.argv[1]);console.log(f?f.name:"")})' "$id")
[ "$name" = "Test Cook" ] || fail "listed as '$name'"

bash "$root/scripts/backend" add-identity "$id" "Test Cook" >/dev/null 2>&1 || fail "second add-identity failed"
[ "$(tr -d '\n' <"$file")" = "$secret" ] || fail "the secret changed although its file was there"
rm "$file"
bash "$root/scripts/backend" add-identity "$id" "Test Cook" >/dev/null 2>&1 || fail "add-identity without a file failed"
fresh=$(tr -d '\n' <"$file")
[ "$fresh" != "$secret" ] || fail "no new secret"
[ "$(login_status "$secret")" = 401 ] || fail "the old secret still logs in"
[ "$(login_status "$fresh")" = 200 ] || fail "the new secret does not log in"

for bad in "../x" "a b" ""; do
  if bash "$root/scripts/backend" add-identity "$bad" "Bad" >/dev/null 2>&1; then fail "id '$bad' taken"; fi
done
echo "add-identity: ok"
