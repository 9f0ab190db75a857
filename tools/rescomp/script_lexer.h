// Splits a resource script into lines of tokens.
//
// A token is a bare word or a double-quoted string (escapes \" \\ \n \r \t). "#" starts a
// comment outside strings. ${NAME} is replaced by a build setting given on the command line, in
// words and strings alike; an unknown name is an error, so a misspelt setting cannot slip
// through as literal text.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Token {
    bool quoted = false;
    std::string text;
};

struct ScriptLine {
    int number = 0;
    std::vector<Token> tokens;
};

std::vector<ScriptLine> TokenizeScript(const std::string& source, const std::string& fileName,
                                       const std::map<std::string, std::string>& settings);
