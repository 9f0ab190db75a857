/*
 * Cuts script text into token lines: the outer loop splits the source at newlines, the inner loop
 * splits each line into words and strings, and Substitute expands build settings in each finished
 * token before it is stored. Lines without tokens are dropped, but the kept ones carry their
 * source line number for later messages. The first error throws ScriptError with file and line in
 * front, so no partial result is returned.
 */
#include "tools/rescomp/script_lexer.h"

namespace {

std::string Where(const std::string& fileName, int line)
{
    return fileName + ":" + std::to_string(line) + ": ";
}

std::string Substitute(const std::string& text, const std::string& where,
                       const std::map<std::string, std::string>& settings)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        // A lone $ as the last character compares unequal here and is copied like ordinary text.
        if (text.compare(i, 2, "${") == 0) {
            size_t close = text.find('}', i + 2);
            if (close == std::string::npos)
                throw ScriptError(where + "unterminated ${ in \"" + text + "\"");
            std::string name = text.substr(i + 2, close - i - 2);
            auto found = settings.find(name);
            if (found == settings.end())
                throw ScriptError(where + "unknown build setting ${" + name + "}");
            // The value is appended and stepped over, not scanned again, so a ${ inside a value
            // stays literal. With NAME set to ab, x${NAME}y becomes xaby.
            out += found->second;
            i = close + 1;
        } else {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace

std::vector<ScriptLine> TokenizeScript(const std::string& source, const std::string& fileName,
                                       const std::map<std::string, std::string>& settings)
{
    std::vector<ScriptLine> lines;
    int number = 0;
    size_t start = 0;
    while (start <= source.size()) {
        size_t end = source.find('\n', start);
        if (end == std::string::npos)
            end = source.size();
        std::string text = source.substr(start, end - start);
        start = end + 1;
        // Counted before empty lines are dropped, so numbers start at 1 and match an editor's.
        ++number;
        const std::string where = Where(fileName, number);

        ScriptLine line;
        line.number = number;
        size_t i = 0;
        while (i < text.size()) {
            char c = text[i];
            // Treating \r as a blank lets files with CRLF line ends give the same tokens.
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
            } else if (c == '#') {
                break;
            } else if (c == '"') {
                // The flag lets a consumer tell "5" from 5. An empty string still yields a token.
                Token token{true, {}};
                ++i;
                bool closed = false;
                while (i < text.size()) {
                    char d = text[i++];
                    if (d == '"') {
                        closed = true;
                        break;
                    }
                    if (d != '\\') {
                        token.text += d;
                        continue;
                    }
                    // A backslash as the last character leaves closed false, so it is reported as
                    // an unterminated string.
                    if (i >= text.size())
                        break;
                    char e = text[i++];
                    switch (e) {
                    case 'n': token.text += '\n'; break;
                    case 'r': token.text += '\r'; break;
                    case 't': token.text += '\t'; break;
                    case '"': token.text += '"'; break;
                    case '\\': token.text += '\\'; break;
                    default: throw ScriptError(where + "unknown escape \\" + std::string(1, e));
                    }
                }
                if (!closed)
                    throw ScriptError(where + "unterminated string");
                // Runs after the escapes are resolved, so backslashes and quotes inside a
                // setting's value are kept as they are.
                token.text = Substitute(token.text, where, settings);
                line.tokens.push_back(std::move(token));
            } else {
                // A quote or # ends a word even without a blank before it: ab"c" gives the word ab
                // and the string c. Substitution follows the cut, so a value with blanks stays one
                // token.
                size_t wordEnd = i;
                while (wordEnd < text.size() && text[wordEnd] != ' ' && text[wordEnd] != '\t' &&
                       text[wordEnd] != '\r' && text[wordEnd] != '"' && text[wordEnd] != '#')
                    ++wordEnd;
                line.tokens.push_back(Token{false, Substitute(text.substr(i, wordEnd - i), where, settings)});
                i = wordEnd;
            }
        }
        if (!line.tokens.empty())
            lines.push_back(std::move(line));
        if (end == source.size())
            break;
    }
    return lines;
}
