#!/usr/bin/env bash
# The demo platform site behaves as the client and the other tests expect.
set -euo pipefail
: "${DEMO_SITE_URL:?run under run_integration.sh}"
site="$DEMO_SITE_URL"
failures=0
check() { # check DESCRIPTION CONDITION...
  local what="$1"; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
contains() { grep -q -- "$2" <<<"$1"; }
lacks() { ! grep -q -- "$2" <<<"$1"; }

login_page="$(curl -sf "$site/pc_game_morvane.php")"
check "login page has a user name field" contains "$login_page" 'name="username"'
check "login page has a password field" contains "$login_page" 'type="password"'

refused="$(curl -s -D - -d 'username=demo&password=wrong-secret-4711' "$site/pc_game_morvane.php")"
check "a wrong password is refused with a message" contains "$refused" '用户名或密码错误'
check "a refused login sets no session" lacks "$refused" 'zelqo_session'
check "a refused login does not go to the game" lacks "$refused" 'play_gamecode'

accepted="$(curl -s -D - -d 'username=demo&password=demo' "$site/pc_game_morvane.php")"
check "the demo account logs in and gets a session" contains "$accepted" 'Set-Cookie: zelqo_session='
check "a login navigates to the game address" contains "$accepted" "location.href='/play.php?play_gamecode="

cookie="$(sed -n 's/^Set-Cookie: \(zelqo_session=[0-9a-f]*\).*/\1/p' <<<"$accepted" | tr -d '\r')"
game="$(curl -sf -H "Cookie: $cookie" "$site/play.php?play_gamecode=morvane&server=<i>7")"
check "the game page knows the logged-in player" contains "$game" '<span id="player">demo</span>'
check "the game page escapes what the address carries" contains "$game" '&lt;i&gt;7'

set_cookie="$(curl -s -D - "$site/set_cookie?name=flavour&value=plum")"
check "the cookie setter sets the cookie" contains "$set_cookie" 'Set-Cookie: flavour=plum; Path=/'
check "the cookie setter refuses a header injection" test "$(curl -s -o /dev/null -w '%{http_code}' "$site/set_cookie?name=a%0d%0aX:1&value=b")" = 400
check "the cookie echo returns the cookies sent" test "$(curl -sf -H 'Cookie: a=1; b=2' "$site/echo_cookie")" = "a=1; b=2"
check "the cookie page shows the cookies, escaped, in its title" contains "$(curl -sf -H 'Cookie: a=<1>' "$site/cookie_page.html")" '<title>cookies:a=&lt;1&gt;</title>'

headers="$(curl -s -D - -o /dev/null "$site/cacheable.png")"
check "the cacheable image may be cached" contains "$headers" 'Cache-Control: public, max-age=86400'
etag="$(sed -n 's/^ETag: //p' <<<"$headers" | tr -d '\r')"
check "a revalidation with the ETag answers 304" test "$(curl -s -o /dev/null -w '%{http_code}' -H "If-None-Match: $etag" "$site/cacheable.png")" = 304
check "the 500 page answers 500" test "$(curl -s -o /dev/null -w '%{http_code}' "$site/error500")" = 500
check "the attachment is answered as one" contains "$(curl -s -D - -o /dev/null "$site/attachment")" 'Content-Disposition: attachment; filename="morvane-attachment.desktop"'
rc=0; curl -s -m 1 "$site/hang" >/dev/null || rc=$?
check "the hanging page does not answer" test "$rc" = 28
check "the version query answers the version" test "$(curl -sf "$site/getClientVersion.php?p=9211&g=morvane&v=1.0.0.3")" = 1.0.0.3

stats="$(curl -sf "$site/stats")"
check "the counters count each path" contains "$stats" '"/cacheable.png": 2'
check "the counters list requests with their query" contains "$stats" '"GET /getClientVersion.php?p=9211&g=morvane&v=1.0.0.3"'
check "the counters do not count themselves" lacks "$stats" '"/stats"'

if [ -n "${MORVANE_TEST_WORK:-}" ] && [ -f "$MORVANE_TEST_WORK/site.log" ]; then
  check "no password reaches the log" bash -c "! grep -q 'wrong-secret-4711\|password=' '$MORVANE_TEST_WORK/site.log'"
fi

[ "$failures" -eq 0 ]
