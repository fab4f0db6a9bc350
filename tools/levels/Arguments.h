#pragma once

#include <string>
#include <vector>

// The words of a command line after the command's name: options (--name, or --name VALUE and
// --name=VALUE for those that take a value) anywhere among the other words, which keep their
// order; after "--" every word is a plain one. A command takes the options it knows, then reads
// the rest.
class Arguments {
public:
    // valueOptions: the options that take a value, as "--name".
    Arguments(int count, char** words, const std::vector<std::string>& valueOptions);

    // Takes the option when it was given (the last one counts when it was given twice).
    bool flag(const std::string& name);
    bool value(const std::string& name, std::string& text);

    // The words that are not options.
    const std::vector<std::string>& rest() const { return plain; }
    // The first problem: a value option with no value, a flag given a value, or an option the
    // command did not take. Empty when there is none.
    std::string error() const;

private:
    struct Option {
        std::string name;
        std::string value;
        bool hasValue;
        bool taken;
    };
    std::vector<Option> options;
    std::vector<std::string> plain;
    std::string problem;
};

// A whole decimal number, with nothing after it. False when the text is not one or is out of range.
bool wholeNumber(const std::string& text, long& number);
// A finite decimal number, with nothing after it.
bool decimalNumber(const std::string& text, double& number);
