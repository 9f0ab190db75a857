/*
 * Builds the demo site's HTML pages as strings. Each page function assembles a body, in some cases
 * with styles or a script, and hands it to Document, which puts the common frame around it.
 * Document escapes only the title, so a function has to escape variable text before it goes into
 * the body. The result depends on the arguments alone: no state is kept between calls, and they
 * can come in any order.
 */
#include "tools/demo_site/pages.h"

namespace demo_site {

namespace {

// Escapes the title itself but inserts head and body unchanged, because they carry markup. A
// caller therefore passes the title raw and the other two already escaped; a title escaped
// beforehand would show its entities as text.
std::string Document(const std::string& title, const std::string& head, const std::string& body)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + HtmlEscape(title) + "</title>\n" +
           head + "</head>\n<body>\n" + body + "</body></html>\n";
}

// A JavaScript string literal that stays one inside a <script> element: quotes, backslashes and
// the characters that could end the element are written as escapes.
std::string JsString(const std::string& text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out = "'";
    for (char c : text) {
        // Plain char may be signed. A UTF-8 byte such as 0xE6 would then be negative, pass the
        // test for control characters and give a negative index into hex.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || c == '\'' || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&') {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        } else {
            // Bytes of multi-byte UTF-8 characters pass through one by one and stay valid, since
            // Document declares the page as UTF-8.
            out += c;
        }
    }
    return out + "'";
}

// Tells the site each key the page receives (GET /key?name=<key>), so that tests can see which
// keys reach the page and which the program around it keeps.
const char* const kKeyReport = "<script>document.addEventListener('keydown',function(e){"
                               "fetch('/key?name='+encodeURIComponent(e.key));});</script>\n";

} // namespace

// Works in one pass over the input, so the ampersands it writes are not escaped again: a<b&c
// becomes a&lt;b&amp;c. Both kinds of quote are replaced, which makes the result usable inside a
// quoted attribute as well as in text.
std::string HtmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string IndexPage()
{
    return Document("Zelqo demo platform", "",
        "<h1>Zelqo demo platform</h1><ul>\n"
        "<li><a href=\"/pc_game_morvane.php\">login page</a></li>\n"
        "<li><a href=\"/links.html\">links and new windows</a></li>\n"
        "<li><a href=\"/frames.html\">frames</a></li>\n"
        "<li><a href=\"/cache_page.html\">cacheable resource</a></li>\n"
        "<li><a href=\"/stats\">request counters</a></li>\n"
        "</ul>\n");
}

std::string LoginPage(const std::string& error, const std::string& autologinUser, const std::string& autologinToken,
                      unsigned autologinMs)
{
    const std::string style =
        "<style>\n"
        "html,body{margin:0;height:100%;overflow:hidden;font-family:sans-serif;background:#1d2433;color:#f3e6c4}\n"
        "#panel{width:420px;margin:90px auto 0;padding:28px 36px;background:#2b3550;border:2px solid #cbae5b;border-radius:8px}\n"
        "h1{font-size:24px;margin:0 0 18px;color:#cbae5b}\n"
        "label{display:block;margin:12px 0 4px}\n"
        "input[type=text],input[type=password]{width:100%;box-sizing:border-box;padding:8px;font-size:16px}\n"
        "button{margin-top:18px;width:100%;padding:10px;font-size:18px;background:#cbae5b;border:0;border-radius:4px}\n"
        "#error{color:#ff7b7b;min-height:20px}\n"
        "</style>\n";
    // An empty error still leaves the div in place, and its min-height of 20px keeps the form from
    // moving when a message appears.
    std::string body =
        "<div id=\"panel\"><h1>Zelqo 平台登录 · Morvane</h1>\n"
        "<div id=\"error\">" + HtmlEscape(error) + "</div>\n"
        "<form id=\"login\" method=\"post\" action=\"/pc_game_morvane.php\">\n"
        "<label for=\"username\">用户名</label><input type=\"text\" id=\"username\" name=\"username\" autofocus>\n"
        "<label for=\"password\">密码</label><input type=\"password\" id=\"password\" name=\"password\">\n";
    // The hidden field has to be added before the closing form tag below, or the token would not
    // be posted. An empty token leaves out both this field and the timed script, which gives the
    // ordinary form.
    if (!autologinToken.empty())
        body += "<input type=\"hidden\" name=\"autologin_token\" value=\"" + HtmlEscape(autologinToken) + "\">\n";
    // The button must not be called "submit": a form control of that id hides form.submit().
    body += "<button type=\"submit\" id=\"login_button\">登录</button>\n</form></div>\n";
    if (!autologinToken.empty()) {
        // Unattended demo: the form stays visible for a moment, then the demo user logs in.
        body += "<script>setTimeout(function(){document.getElementById('username').value='" +
                HtmlEscape(autologinUser) + "';document.getElementById('login').submit();}," + std::to_string(autologinMs) + ");</script>\n";
    }
    return Document("Zelqo 登录", style, body);
}

std::string LoginDonePage(const std::string& gameEntry)
{
    // The platform ends a login by sending the page to the game's entry address.
    return Document("登录成功", "",
        "<p>登录成功，正在进入游戏……</p>\n"
        "<script>location.href=" + JsString(gameEntry) + ";</script>\n");
}

std::string GamePage(const std::string& server, const std::string& player, bool still)
{
    const std::string style =
        "<style>\n"
        "html,body{margin:0;height:100%;background:#0b1020;color:#e8d9a8;font-family:sans-serif;overflow:hidden}\n"
        "#hud{position:absolute;top:12px;left:16px;font-size:20px}\n"
        "#clock{font-size:32px;color:#fff}\n"
        "#pulse{position:absolute;right:24px;top:24px;width:40px;height:40px;border-radius:50%;background:#cbae5b;"
        "animation:pulse 1s ease-in-out infinite alternate}\n"
        "@keyframes pulse{from{transform:scale(0.6);opacity:0.5}to{transform:scale(1.2);opacity:1}}\n"
        "canvas{display:block;width:100%;height:100%}\n"
        "</style>\n";
    const std::string body =
        "<canvas id=\"world\"></canvas>\n"
        "<div id=\"hud\"><div>Morvane · 服务器 <span id=\"server\">" + HtmlEscape(server) + "</span> · 玩家 <span id=\"player\">" +
        HtmlEscape(player.empty() ? "游客" : player) + "</span></div><div id=\"clock\"></div></div>\n"
        "<div id=\"pulse\"></div>\n";
    // The second style block has the same selector as the first and comes later, so its
    // animation:none wins. Returning here leaves out the script: the canvas stays empty and the
    // clock blank, while keys are still reported.
    if (still)
        return Document("Morvane", style + "<style>#pulse{animation:none}</style>\n", body + kKeyReport);
    // Setting the canvas size in each frame also clears it. The 12 dots stand Math.PI/6 (30
    // degrees) apart and so close the circle, with hues from 0 to 330. The frame time t is in
    // milliseconds, so t/900 makes a full turn in about 5.7 seconds.
    const std::string script =
        "<script>\n"
        "var c=document.getElementById('world'),g=c.getContext('2d');\n"
        "function tick(t){c.width=innerWidth;c.height=innerHeight;g.fillStyle='#0b1020';g.fillRect(0,0,c.width,c.height);\n"
        " for(var i=0;i<12;i++){var a=t/900+i*Math.PI/6,r=Math.min(c.width,c.height)/3;\n"
        "  g.fillStyle='hsl('+(i*30)+',70%,60%)';g.beginPath();\n"
        "  g.arc(c.width/2+r*Math.cos(a),c.height/2+r*Math.sin(a),14,0,2*Math.PI);g.fill();}\n"
        " requestAnimationFrame(tick);}\n"
        "requestAnimationFrame(tick);\n"
        "function clock(){document.getElementById('clock').textContent=new Date().toLocaleTimeString();}\n"
        "clock();setInterval(clock,1000);\n"
        "</script>\n";
    return Document("Morvane", style, body + script + kKeyReport);
}

std::string LinksPage()
{
    // The links differ in what lies under the pointer: a click on the nested text lands on the b
    // element, two levels inside its link, and one on the picture lands on the img.
    return Document("links", "",
        "<p><a id=\"blank\" href=\"/blank_target.html\" target=\"_blank\">opens in a new window</a></p>\n"
        "<p><button id=\"open\" onclick=\"window.open('/opened.html')\">window.open</button></p>\n"
        "<p><a id=\"imglink\" href=\"/nested_img.html\"><img id=\"img\" src=\"/cacheable.png\" width=\"64\" height=\"64\" alt=\"\"></a></p>\n"
        "<p><a id=\"textlink\" href=\"/nested_text.html\"><span id=\"span\"><b id=\"bold\">nested text</b></span></a></p>\n"
        "<p><a id=\"plain\" href=\"/plain_target.html\">plain link</a></p>\n"
        "<p id=\"nolink\">text outside any link</p>\n");
}

std::string FramesPage()
{
    return Document("frames", "",
        "<iframe id=\"frame_a\" src=\"/frame_a.html\" width=\"300\" height=\"150\"></iframe>\n"
        "<iframe id=\"frame_b\" src=\"/frame_b.html\" width=\"300\" height=\"150\"></iframe>\n");
}

std::string CachePage()
{
    // Uses the same image address as LinksPage; width and height only scale the display, so both
    // pages ask for one resource.
    return Document("cache", "", "<img id=\"img\" src=\"/cacheable.png\" width=\"32\" height=\"32\" alt=\"\">\n");
}

std::string CookiePage(const std::string& cookies)
{
    // The title is passed raw because Document escapes it, while the body text is escaped here.
    return Document("cookies:" + cookies, "", "<p id=\"cookies\">" + HtmlEscape(cookies) + "</p>\n");
}

std::string SpamPage(unsigned round, unsigned lastRound)
{
    std::string body = "<p>round " + std::to_string(round) + " of " + std::to_string(lastRound) + "</p>\n";
    // With round 1 and lastRound 3, rounds 1 and 2 open five windows each and move on after 50 ms;
    // round 3 shows only its text. The next address carries the round but not the bound, so
    // whoever answers it must supply lastRound again.
    if (round < lastRound) {
        body += "<script>\n"
                "for(var i=0;i<5;i++){window.open('/spam_target.html?round=" + std::to_string(round) + "&i='+i);}\n"
                "setTimeout(function(){location.href='/spam.html?round=" + std::to_string(round + 1) + "';},50);\n"
                "</script>\n";
    }
    return Document("spam", "", body);
}

std::string DownloadFramePage()
{
    return Document("download frame", "", "<iframe src=\"/attachment\" width=\"300\" height=\"150\"></iframe>\n");
}

std::string DownloadLinkPage()
{
    // The script must follow the link, since it runs as soon as it is parsed and looks the element
    // up by id.
    return Document("download link", "",
                    "<a id=\"save\" href=\"/key\" download=\"morvane-link.desktop\">save</a>\n"
                    "<script>document.getElementById('save').click();</script>\n");
}

std::string SimplePage(const std::string& path)
{
    return Document(path, "", "<p id=\"name\">" + HtmlEscape(path) + "</p>\n<p><a id=\"back\" href=\"/links.html\">links</a></p>\n");
}

std::string ErrorPage(unsigned status, const std::string& text)
{
    // The status appears only as text, for example title "404"; setting the status of the response
    // is up to the caller.
    return Document(std::to_string(status), "", "<h1>" + std::to_string(status) + " " + HtmlEscape(text) + "</h1>\n");
}

std::string GameWindowPage()
{
    // The std::string is needed because two character pointers can't be joined with +.
    return Document("Morvane", "<style>html,body{margin:0;height:100%;background:#3a7d44;overflow:hidden}</style>\n",
                    std::string("<p id=\"hint\">game window</p>\n") + kKeyReport);
}

} // namespace demo_site
