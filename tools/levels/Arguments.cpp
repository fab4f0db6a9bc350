/*
 * Sorts the words of a command line into options and plain words once, then lets the command claim
 * the options it knows. Claiming marks an option as taken, and error() reports one that is not, so
 * it has to be called after the last flag() or value().
 */
#include "Arguments.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

Arguments::Arguments(int count, char** words, const std::vector<std::string>& valueOptions)
{
    bool optionsEnd = false;
    for (int i = 0; i < count; ++i) {
        const std::string word = words[i];
        // The length test sends "--" here too: the first one ends the options, a later one is a
        // plain word.
        if (optionsEnd || word.size() < 3 || word.compare(0, 2, "--") != 0) {
            if (!optionsEnd && word == "--")
                optionsEnd = true;
            else
                plain.push_back(word);
            continue;
        }
        const std::size_t equals = word.find('=');
        // --size=8 gives the name --size and the value 8; --size= gives an empty value that still
        // counts as given.
        Option option{word.substr(0, equals), "", equals != std::string::npos, false};
        if (option.hasValue)
            option.value = word.substr(equals + 1);
        const bool takesValue = std::find(valueOptions.begin(), valueOptions.end(), option.name) != valueOptions.end();
        if (takesValue && !option.hasValue) {
            if (i + 1 == count) {
                problem = option.name + " needs a value";
                continue;
            }
            // The next word is the value whatever it looks like, so a value may itself begin with
            // dashes.
            option.value = words[++i];
            option.hasValue = true;
        }
        options.push_back(option);
    }
}

bool Arguments::flag(const std::string& name)
{
    bool given = false;
    for (Option& option : options) {
        if (option.name != name || option.hasValue)
            continue;
        // Each copy is marked, so a repeated flag leaves nothing over for error().
        option.taken = true;
        given = true;
    }
    return given;
}

bool Arguments::value(const std::string& name, std::string& text)
{
    bool given = false;
    for (Option& option : options) {
        if (option.name != name || !option.hasValue)
            continue;
        option.taken = true;
        text = option.value;
        given = true;
    }
    return given;
}

std::string Arguments::error() const
{
    if (!problem.empty())
        return problem;
    for (const Option& option : options) {
        if (!option.taken)
            return option.hasValue ? "unknown option " + option.name + " (or it takes no value)"
                                   : "unknown option " + option.name;
    }
    return "";
}

bool wholeNumber(const std::string& text, long& number)
{
    // strtol skips leading blanks, so the first character is checked here to refuse " 5".
    if (text.empty() || !(text[0] == '-' || text[0] == '+' || (text[0] >= '0' && text[0] <= '9')))
        return false;
    char* end = nullptr;
    // Overflow shows only in errno, which strtol does not clear.
    errno = 0;
    number = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && end != text.c_str() && *end == '\0';
}

bool decimalNumber(const std::string& text, double& number)
{
    // This refuses blanks, "inf" and "nan"; "-inf" and "1e999" get through and fail isfinite
    // below.
    if (text.empty() || !(text[0] == '-' || text[0] == '+' || text[0] == '.' || (text[0] >= '0' && text[0] <= '9')))
        return false;
    char* end = nullptr;
    number = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && std::isfinite(number);
}
