/*
 * Translates between the assembler source of a MiNT keyboard table and the KeyTable in memory.
 * Compiling first gathers header words, section bytes and section headings, each with its line
 * number, then checks the header, divides the bytes into sections, checks the headings against
 * that division, and fills the table last. The first problem found ends the work and is returned
 * with its line and what was expected there. The writer goes the other way and emits the same
 * directives and headings that the compiler reads.
 */
#include "KeySource.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace tessor {

namespace {

std::string Lower(std::string_view s)
{
    std::string l(s);
    // The parameter is an unsigned char because tolower is undefined for negative values, which
    // bytes above 127 can be as plain char.
    std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return std::tolower(c); });
    return l;
}

std::string_view Trim(std::string_view s)
{
    // Once a character other than a blank or tab is found, the search from the end must succeed
    // too, so the subtraction cannot wrap.
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Where the comment of a line starts (its ';' outside quotes), or npos.
std::size_t CommentStart(std::string_view line)
{
    // In dc.b ';' the semicolon is data. A quote left open hides any semicolon after it, so the
    // rest of the line counts as statement.
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\'')
            quoted = !quoted;  // a doubled quote inside quotes toggles twice
        else if (line[i] == ';' && !quoted)
            return i;
    }
    return std::string_view::npos;
}

// The section a comment names when it is a section's heading and nothing else.
std::optional<KeySection> HeadingOf(std::string_view comment)
{
    // Blanks are dropped and case is folded on both sides of the comparison, so "; DEAD  KEYS" and
    // "; deadkeys" are the same heading. Any additional word makes it an ordinary comment.
    std::string words;
    for (const char c : Trim(comment))
        if (c != ' ' && c != '\t')
            words += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // This spelling is accepted besides the heading that the section table gives for the list.
    if (words == "deadkeys")
        return KeySection::DeadKeys;
    for (std::size_t s = 0; s < keySectionCount; ++s) {
        std::string heading;
        for (const char c : keySections[s].heading)
            if (c != ' ')
                heading += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (words == heading)
            return static_cast<KeySection>(s);
    }
    return std::nullopt;
}

// The operands of a directive, split at commas outside quotes. A comma at
// the end leaves no empty operand.
std::vector<std::string_view> Operands(std::string_view text)
{
    std::vector<std::string_view> operands;
    bool quoted = false;
    std::size_t start = 0;
    // The loop runs one step past the last character, so the end of the text closes the last
    // operand just as a comma does.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] == '\'')
            quoted = !quoted;
        if (i == text.size() || (text[i] == ',' && !quoted)) {
            operands.push_back(Trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    // Only one empty operand is dropped, and never the sole one: "1," gives one operand, while a
    // directive without operands keeps its empty one, which the compiler then reports as a missing
    // value.
    if (operands.size() > 1 && operands.back().empty())
        operands.pop_back();
    return operands;
}

// The values of one operand: a number ($hex or decimal) or the characters of
// a quoted string; nothing when it is none of these.
std::optional<std::vector<std::uint32_t>> Values(std::string_view operand)
{
    std::vector<std::uint32_t> values;
    // Three characters are the least a quoted string needs, so an empty pair of quotes falls
    // through to the number branch and is refused there.
    if (operand.size() >= 3 && operand.front() == '\'' && operand.back() == '\'') {
        const std::string_view inner = operand.substr(1, operand.size() - 2);
        for (std::size_t i = 0; i < inner.size(); ++i) {
            // A doubled quote stands for one: the increment steps onto the second quote, which the
            // line below stores. Thus '''' yields the single byte $27.
            if (inner[i] == '\'' && (i + 1 == inner.size() || inner[++i] != '\''))
                return std::nullopt;  // a lone quote inside
            values.push_back(static_cast<unsigned char>(inner[i]));
        }
        return values;
    }
    const bool hex = !operand.empty() && operand.front() == '$';
    const std::string_view digits = hex ? operand.substr(1) : operand;
    // Eight digits at most, leading zeros included, keep the value within 32 bits in both bases.
    // The caller applies the tighter limit of a byte or word.
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        const auto u = static_cast<unsigned char>(c);
        if (hex ? !std::isxdigit(u) : !std::isdigit(u))
            return std::nullopt;
        // For $1f the value goes from 1 to 1 * 16 + 15 = 31.
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(std::isdigit(u) ? u - '0' : std::tolower(u) - 'a' + 10);
    }
    values.push_back(value > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<std::uint32_t>(value));
    return values;
}

// A section byte that remembers its source line, so that checks made after all the lines are read
// can still name the right one.
struct SourceByte {
    std::uint8_t value;
    int line;
};

// A heading as found; its byte count is later compared with the start that the bytes themselves
// imply.
struct Heading {
    KeySection section;
    std::size_t at;  // bytes of the sections before it
    int line;
};

// Where each section starts and ends in the section bytes, as far as they go.
struct SectionPlaces {
    // One entry more than there are sections: starts[s + 1] is the end of section s, including a
    // list's terminating 0. Entries up to and including starts[sections] are filled.
    std::array<std::size_t, keySectionCount + 1> starts{};
    std::size_t sections = 0;  // sections found whole
    std::size_t end = 0;       // where the parse stopped
    bool cutOff = false;       // the bytes ended inside a section
};

// Divides the bytes by their content alone, without regard to headings: first the key maps of
// fixed size, then lists that each run up to a 0. Running out of bytes exactly at a section's end
// is no error, so later lists may be absent.
SectionPlaces LayOut(const std::vector<SourceByte> &bytes)
{
    SectionPlaces layout;
    std::size_t at = 0;
    for (std::size_t s = 0; s < keySectionCount && at < bytes.size(); ++s) {
        layout.starts[s] = at;
        if (s < keyMapCount) {
            at += keyTableSize;
        } else {
            // A dead-key entry has three bytes, an entry of the other lists two.
            const std::size_t itemSize = s == static_cast<std::size_t>(KeySection::DeadKeys) ? 3 : 2;
            // Only the first byte of an entry is tested, so a 0 in its second or third byte is
            // data. With pairs, $10,$40,$00 is one entry and the terminator, and the next section
            // starts 3 bytes on.
            while (at < bytes.size() && bytes[at].value != 0)
                at += itemSize;
            ++at;  // the terminating 0
        }
        // Going beyond the end means a short key map, an incomplete entry or a list without its 0.
        // The section is then not counted, and sections is the index of the open one.
        if (at > bytes.size()) {
            layout.cutOff = true;
            layout.end = bytes.size();
            return layout;
        }
        layout.sections = s + 1;
        layout.starts[s + 1] = at;
    }
    layout.end = at;
    return layout;
}

std::string Name(std::size_t section) { return std::string(keySections[section].name); }

std::string Count(std::size_t n) { return std::to_string(n); }

// A heading that does not stand where its section starts: what was expected.
std::optional<SourceProblem> CheckHeading(const Heading &h, const SectionPlaces &layout, const std::vector<SourceByte> &bytes)
{
    const auto t = static_cast<std::size_t>(h.section);
    const bool known = t <= layout.sections;  // the parse reached the section's start
    // An unreached start is put beyond every possible heading position, so such a heading takes
    // the branch for headings that come too early.
    const std::size_t start = known ? layout.starts[t] : bytes.size() + 1;
    if (known && start == h.at)
        return std::nullopt;
    if (t == 0)
        return SourceProblem{h.line, "the Unshifted heading before the first dc.b byte"};
    // Key maps have a fixed size, so the expected position is plain arithmetic. If the second
    // map's heading follows 120 bytes, the message asks for 128, not 120; if the third map's
    // heading follows 100, the shortage lies further back and the message gives the total, 256,
    // instead.
    if (t <= keyMapCount)  // the section before it is a key map
        return SourceProblem{h.line, h.at >= keyTableSize * (t - 1)
                                         ? Count(keyTableSize) + " bytes in the " + Name(t - 1) +
                                               " before this heading, not " + Count(h.at - keyTableSize * (t - 1))
                                         : Count(keyTableSize) + " bytes in each key map, so " +
                                               Count(keyTableSize * t) + " before this heading, not " + Count(h.at)};
    if (h.at < start) {  // inside an earlier list
        std::size_t c = 0;
        // Finds the section in which the heading actually stands: the last one that starts at or
        // before it.
        while (c < layout.sections && c + 1 < keySectionCount && layout.starts[c + 1] <= h.at)
            ++c;
        if (c < keyMapCount)
            return SourceProblem{h.line, Count(3 * keyTableSize) + " bytes of key maps before this heading, not " +
                                             Count(h.at)};
        return SourceProblem{h.line, "the terminating 0 of the " + Name(c) + " before this heading"};
    }
    // Here the heading comes after its section's start, so that start is a valid index and its
    // byte is the first surplus one. The problem names that byte's line and mentions the
    // heading's.
    return SourceProblem{bytes[start].line, "nothing between the terminating 0 of the " + Name(t - 1) +
                                                " and the " + std::string(keySections[t].heading) +
                                                " heading on line " + std::to_string(h.line)};
}

std::string HeaderText(const MintForm &form)
{
    char magic[8];
    std::snprintf(magic, sizeof magic, "$%04X", form.magic);
    // keyMapsAt is the header's length in bytes, two for each word.
    switch (form.keyMapsAt) {
    case 2:
        return std::string("a ") + magic + " header of the magic word alone";
    case 4:
        return std::string("a ") + magic + " header of 2 words, the magic word and the AKP country code";
    default:
        return std::string("a ") + magic +
               " header of 4 words, the magic word, the AKP country code and the two code-set words (as 0,2)";
    }
}

}  // namespace

std::variant<KeyTable, SourceProblem> CompileKeySource(std::string_view text)
{
    // The words and their lines are parallel lists: both grow together, so one index serves both.
    std::vector<std::uint32_t> words;
    std::vector<int> wordLines;
    std::vector<SourceByte> bytes;
    std::vector<Heading> headings;
    int line = 0, lastLine = 1;
    // The condition lets a last line without a newline be read. Each pass moves pos beyond the
    // line's end, so the loop also finishes on empty text.
    for (std::size_t pos = 0; pos <= text.size();) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos)
            eol = text.size();
        std::string_view content = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++line;
        // Files with CR LF line ends leave the CR here; Trim does not remove it.
        if (!content.empty() && content.back() == '\r')
            content.remove_suffix(1);
        const std::size_t comment = CommentStart(content);
        const std::string_view statement = Trim(content.substr(0, comment));
        // A heading counts only on a line of its own. A comment behind a directive is never taken
        // for one, whatever it says.
        if (statement.empty()) {
            if (comment != std::string_view::npos)
                if (const auto section = HeadingOf(content.substr(comment + 1)))
                    headings.push_back({*section, bytes.size(), line});
            continue;
        }
        // Remembers the last line with a statement, where something missing at the end is
        // reported.
        lastLine = line;
        const std::size_t gap = statement.find_first_of(" \t");
        const std::string directive = Lower(statement.substr(0, gap));
        const bool isByte = directive == "dc.b";
        if (!isByte && directive != "dc.w")
            return SourceProblem{line, "a dc.b or dc.w directive, not \"" + std::string(statement.substr(0, gap)) + "\""};
        // This order makes all words header words, so they can be counted and checked once the
        // whole text is read.
        if (!isByte && !bytes.empty())
            return SourceProblem{line, "the header's dc.w words before the first dc.b, not after it"};
        const auto operands = Operands(gap == std::string_view::npos ? std::string_view() : statement.substr(gap));
        for (const std::string_view operand : operands) {
            const auto values = Values(operand);
            if (!values || values->empty())
                return SourceProblem{line, std::string(operand.empty() ? "a value after " + directive
                                                                       : "a value ($hex, decimal or a quoted character), not \"" +
                                                                             std::string(operand) + "\"")};
            // A quoted operand is refused for a word even when it holds one character.
            if (!isByte && (values->size() != 1 || operand.front() == '\''))
                return SourceProblem{line, "a word as $hex or decimal, not \"" + std::string(operand) + "\""};
            for (const std::uint32_t v : *values) {
                // The check must come before the narrowing cast, which would silently turn 256
                // into 0.
                if (v > (isByte ? 0xFFu : 0xFFFFu))
                    return SourceProblem{line, std::string(isByte ? "a byte from 0 to 255 ($ff)" : "a word from 0 to 65535 ($ffff)") +
                                                   ", not " + std::string(operand)};
                if (isByte)
                    bytes.push_back({static_cast<std::uint8_t>(v), line});
                else {
                    words.push_back(v);
                    wordLines.push_back(line);
                }
            }
        }
    }

    KeyTable table;
    // A missing header is reported at the first byte, before which it belongs, or at the last
    // statement when there are no bytes either.
    if (words.empty())
        return SourceProblem{bytes.empty() ? lastLine : bytes.front().line,
                             "dc.w with the magic word " + MintMagicWords("$") + " before the key maps"};
    table.form = nullptr;
    // The table keeps a pointer to the matching entry of mintForms, and the header's length and
    // meaning follow from that entry.
    for (const MintForm &form : mintForms)
        if (form.magic == words[0])
            table.form = &form;
    if (!table.form) {
        char found[8];
        std::snprintf(found, sizeof found, "$%04X", words[0]);
        return SourceProblem{wordLines[0], "the magic word " + MintMagicWords("$") + ", not " + found};
    }
    // Key maps at byte 2 follow one word, at byte 4 two words, otherwise four.
    const std::size_t headerWords = table.form->keyMapsAt == 2 ? 1 : table.form->keyMapsAt == 4 ? 2 : 4;
    // A surplus is reported at the first word too many, a shortage at the last word present.
    // Passing this check is what makes the fixed indexes below valid.
    if (words.size() != headerWords)
        return SourceProblem{words.size() > headerWords ? wordLines[headerWords] : wordLines.back(),
                             HeaderText(*table.form) + ", not " + std::to_string(words.size())};
    if (headerWords >= 2)
        table.akp = static_cast<std::uint16_t>(words[1]);
    if (headerWords == 4)
        table.codeSet = words[3];  // the kind word is the source's alone

    // Headings are checked before the overall sizes, because a misplaced heading points near the
    // mistake while a wrong total can name only the last line.
    const SectionPlaces layout = LayOut(bytes);
    for (const Heading &h : headings)
        if (const auto problem = CheckHeading(h, layout, bytes))
            return *problem;
    const int endLine = bytes.empty() ? lastLine : bytes.back().line;
    // With the key maps complete, the layout has found at least keyMapCount sections, so the
    // subtraction that gives the number of lists cannot wrap.
    if (bytes.size() < keyMapCount * keyTableSize)
        return SourceProblem{endLine, Count(keyMapCount * keyTableSize) +
                                          " bytes of key maps (128 each for unshifted, shifted and Caps), not " +
                                          Count(bytes.size())};
    if (layout.cutOff)
        return SourceProblem{endLine, "a terminating 0 at the end of the " + Name(layout.sections)};
    // Bytes are left over only after the last section, since the layout otherwise continues into
    // the next list.
    if (layout.end < bytes.size())
        return SourceProblem{bytes[layout.end].line, "nothing after the terminating 0 of the dead-key list"};

    for (std::size_t m = 0; m < keyMapCount; ++m)
        for (std::size_t k = 0; k < keyTableSize; ++k)
            table.maps[m][k] = bytes[m * keyTableSize + k].value;
    // Counts the lists that were present, including those holding nothing but their terminating 0.
    table.lists = layout.sections - keyMapCount;
    for (std::size_t list = 0; list < table.lists; ++list) {
        // The end leaves out the terminating 0. The layout stopped at an entry boundary, so the
        // steps of 2 and 3 below land exactly on it and never read half an entry.
        const std::size_t s = keyMapCount + list, end = layout.starts[s + 1] - 1;
        if (list < pairListCount) {
            auto &pairs = table.pairs[list];
            for (std::size_t at = layout.starts[s]; at < end; at += 2)
                pairs.push_back({bytes[at].value, bytes[at + 1].value});
            // The source may give pairs in any order, the table holds them by scancode. The stable
            // sort keeps pairs with the same scancode in source order.
            std::stable_sort(pairs.begin(), pairs.end(),
                             [](const KeyPair &a, const KeyPair &b) { return a.scancode < b.scancode; });
        } else {
            // Dead keys are not sorted and keep the order of the source.
            for (std::size_t at = layout.starts[s]; at < end; at += 3)
                table.deadKeys.push_back({bytes[at].value, bytes[at + 1].value, bytes[at + 2].value});
        }
    }
    return table;
}

namespace {

std::string ByteText(std::uint8_t b)
{
    // Printable ASCII goes in quotes, where commas and semicolons are harmless to the parser. The
    // quote itself is written as $27, which avoids doubling it.
    if (b >= 0x20 && b < 0x7F && b != '\'')
        return std::string("'") + static_cast<char>(b) + "'";
    char hex[4];
    std::snprintf(hex, sizeof hex, "$%02x", b);
    return hex;
}

// A dc.b line of characters; with `scancode`, that first as $hex.
std::string ByteLine(std::span<const std::uint8_t> values, bool scancode = false)
{
    std::string line = "\tdc.b\t";
    // A scancode is a key number, not a character, so it stays hexadecimal even when it is
    // printable: scancode $30 with character b gives $30,'b'.
    for (std::size_t i = 0; i < values.size(); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "$%02x", values[i]);
        line += (i ? "," : "") + (i == 0 && scancode ? std::string(hex) : ByteText(values[i]));
    }
    return line + "\n";
}

std::string WordLine(std::uint32_t word)
{
    char text[24];
    std::snprintf(text, sizeof text, "\tdc.w\t$%04X\n", word);
    return text;
}

}  // namespace

// Writes the parts in the order the compiler demands: header words, key maps, then the lists the
// table has. The table must have its form set, since that decides which header words appear.
std::string KeySourceText(const KeyTable &table)
{
    std::string out = "; Keyboard table";
    if (table.form->keyMapsAt >= 4)
        out += ", AKP code " + std::to_string(table.akp);
    out += "\n;\n\n" + WordLine(table.form->magic);
    if (table.form->keyMapsAt >= 4)
        out += WordLine(table.akp);
    // The kind word is worked out again from the code set, because the table does not store it.
    if (table.form->keyMapsAt >= 8)
        out += "\tdc.w\t" + std::to_string(CodeSetKind(table.codeSet)) + "," + std::to_string(table.codeSet) +
               " ; uses " + CodeSetCharsetName(table.codeSet) + "\n";
    // The text comes from the same section table that HeadingOf compares with, so the compiler
    // recognises each heading and checks its place.
    const auto heading = [&out](std::size_t s) { out += "\n; " + std::string(keySections[s].heading) + "\n\n"; };
    for (std::size_t m = 0; m < keyMapCount; ++m) {
        heading(m);
        // Eight bytes a line make 16 lines for a map of 128.
        for (std::size_t k = 0; k < keyTableSize; k += 8)
            out += ByteLine(std::span(table.maps[m]).subspan(k, 8));
    }
    for (std::size_t list = 0; list < table.lists; ++list) {
        heading(keyMapCount + list);
        if (list < pairListCount)
            for (const KeyPair &p : table.pairs[list])
                out += ByteLine(std::array{p.scancode, p.character}, true);
        else
            for (const DeadKey &d : table.deadKeys)
                out += ByteLine(std::array{d.dead, d.base, d.result});
        // Every list written gets its 0, an empty one too; without it the next list's entries
        // would be read as part of this one.
        out += ByteLine(std::array<std::uint8_t, 1>{0});
    }
    return out;
}

}  // namespace tessor
