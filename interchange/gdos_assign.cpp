#include "gdos_assign.h"

#include <algorithm>

namespace interchange {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool all_letters(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), is_letter); }

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && is_blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> words(std::string_view s)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && is_blank(s[i]))
            ++i;
        const std::size_t start = i;
        while (i < s.size() && !is_blank(s[i]))
            ++i;
        if (i > start)
            out.push_back(s.substr(start, i - start));
    }
    return out;
}

// Flags written before a font name are a letter or two ("p", "r").
bool is_font_flag(std::string_view word) { return all_letters(word) && word.size() <= 2; }

// A device number with its flags, "01p": digits, then letters only.
bool is_device_word(std::string_view word)
{
    std::size_t i = 0;
    while (i < word.size() && is_digit(word[i]))
        ++i;
    return i > 0 && std::all_of(word.begin() + static_cast<std::ptrdiff_t>(i), word.end(), is_letter);
}

// The value of "PATH = dir" (any case, blanks around '='), or nothing when
// the line is no PATH line.
std::optional<std::string_view> path_value(std::string_view line)
{
    if (line.size() < 4 || !same_file_name(line.substr(0, 4), "path"))
        return std::nullopt;
    const std::string_view rest = trimmed(line.substr(4));
    if (rest.empty() || rest.front() != '=')
        return std::nullopt;
    return trimmed(rest.substr(1));
}

// A word an ASSIGN.SYS can hold as a driver or font file name: no control
// characters (a line's end would swallow them), no wildcard or quote, and
// nothing that reads as a device line ("12", "12pt") when written alone.
bool is_file_word(std::string_view word)
{
    const bool control = std::any_of(word.begin(), word.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    return !control && word.find_first_of("=\"*?<>|") == std::string_view::npos && !is_device_word(word);
}

// A device line's words parsed; on failure `why` says what is wrong.
std::optional<assign_device> device_of(const std::vector<std::string_view> &w, bool driver_needed, std::string &why)
{
    std::size_t digits = 0;
    while (digits < w[0].size() && is_digit(w[0][digits]))
        ++digits;
    if (digits > 2) {
        why = "a device number has one or two digits";
        return std::nullopt;
    }
    assign_device d;
    d.number = std::stoi(std::string(w[0].substr(0, digits)));
    if (d.number == 0) {
        why = "there is no device 0";
        return std::nullopt;
    }
    d.flags = std::string(w[0].substr(digits));
    std::size_t next = 1;
    // Flags may stand apart from the number: "01 p SCREEN.SYS".
    if (w.size() == 3 && d.flags.empty() && all_letters(w[1]) && w[1].size() <= 2)
        d.flags = std::string(w[next++]);
    if (next + 1 < w.size()) {
        why = "more than a driver after the device number";
        return std::nullopt;
    }
    if (next < w.size()) {
        if (!is_file_word(w[next])) {
            why = "\"" + std::string(w[next]) + "\" is no driver name";
            return std::nullopt;
        }
        d.driver = std::string(w[next]);
    } else if (driver_needed) {
        why = "the device line names no driver";
        return std::nullopt;
    }
    return d;
}

}  // namespace

bool same_file_name(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}

assign_device screen_device()
{
    assign_device d;
    d.number = 1;
    d.driver = "SCREEN.SYS";
    return d;
}

bool is_assign_file_name(std::string_view file)
{
    const std::size_t dot = file.find('.');
    const std::string_view base = file.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : file.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3 || extension.find('.') != std::string_view::npos)
        return false;
    const bool plain = std::all_of(file.begin(), file.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > ' ' && u != 0x7F && std::string_view(";=\"*?<>|/\\:").find(c) == std::string_view::npos;
    });
    return plain && !is_device_word(file);
}

std::string device_number_text(int number)
{
    return (number < 10 ? "0" : "") + std::to_string(number);
}

std::optional<assign_device> parse_device_line(std::string_view text)
{
    const std::vector<std::string_view> w = words(trimmed(text));
    std::string why;
    if (w.empty() || !is_device_word(w[0]))
        return std::nullopt;
    return device_of(w, false, why);
}

assign_sys parse_assign(std::string_view text)
{
    assign_sys out;
    // DOS editors end a file with Ctrl-Z; nothing after it is part of the file.
    text = text.substr(0, text.find('\x1A'));
    std::size_t number = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view written = text.substr(at, end - at);
        at = end + 1;
        ++number;
        // CR LF, CR CR LF from a converted file, or any other control
        // character at the end: none is part of the line.
        while (!written.empty() && static_cast<unsigned char>(written.back()) < 0x20)
            written.remove_suffix(1);
        const std::string_view line = trimmed(written.substr(0, written.find(';')));
        if (line.empty())
            continue;

        const auto skip = [&](std::string why) {
            out.skipped.push_back({number, std::string(written), std::move(why)});
        };
        if (const auto path = path_value(line)) {
            if (path->empty())
                skip("PATH names no folder");
            else if (out.path)
                skip("a second PATH line; the first is used");
            else
                out.path = std::string(*path);
            continue;
        }
        const std::vector<std::string_view> w = words(line);
        if (is_device_word(w[0])) {
            std::string why;
            if (auto device = device_of(w, true, why)) {
                device->line = number;
                out.devices.push_back(std::move(*device));
            } else {
                skip(why);
            }
            continue;
        }
        if (!std::all_of(w.begin(), w.end() - 1, is_font_flag)) {
            skip("neither a PATH, a device nor a font file");
            continue;
        }
        const std::string_view file = w.back();
        if (!is_file_word(file)) {
            skip("\"" + std::string(file) + "\" is no file name");
            continue;
        }
        assign_font font{std::string(file), number};
        if (out.devices.empty())
            out.loose.push_back(std::move(font));
        else
            out.devices.back().fonts.push_back(std::move(font));
    }
    return out;
}

std::string assign_text(const assign_sys &assign)
{
    std::string text;
    if (assign.path)
        text += "PATH = " + *assign.path + "\r\n";
    for (const assign_device &d : assign.devices) {
        text += device_number_text(d.number) + d.flags + " " + d.driver + "\r\n";
        for (const assign_font &f : d.fonts)
            text += f.file + "\r\n";
    }
    return text;
}

}  // namespace interchange
