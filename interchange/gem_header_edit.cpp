/*
 * Patches the identity fields of a chained GEM font directly in its bytes. edit_headers checks the
 * values through edit_problem, has further_sections find the later headers, then passes each
 * header's offset and byte order to write_header_fields. The checks all come before the first
 * write, so a refused edit leaves no half-changed chain.
 */
#include "gem_header_edit.h"

#include "gem_sections.h"

#include <algorithm>

namespace interchange {

namespace {

// Relies on edit_problem having passed the values: a longer name would be copied past its field.
void write_header_fields(std::vector<std::uint8_t> &file, std::size_t at, gem::byte_order order,
                         const header_edit &edit)
{
    if (edit.font_id)
        gem::put_uint(file, at + gem::desc(gem::hf::font_id).offset, 2, static_cast<std::uint32_t>(*edit.font_id), order);
    if (edit.point)
        gem::put_uint(file, at + gem::desc(gem::hf::point).offset, 2, static_cast<std::uint32_t>(*edit.point), order);
    if (edit.name) {
        const auto field = file.begin() + static_cast<std::ptrdiff_t>(at + gem::NAME_OFFSET);
        // Clearing the whole field first removes the tail of a longer old name and leaves a zero
        // after the new one.
        std::fill_n(field, gem::NAME_SIZE, std::uint8_t{0});
        std::copy(edit.name->begin(), edit.name->end(), field);
    }
}

}  // namespace

std::string edit_problem(const header_edit &edit)
{
    if (edit.font_id && (*edit.font_id < 0 || *edit.font_id > 32767))
        return "a font id is 0 to 32767";
    if (edit.point && (*edit.point < 1 || *edit.point > 767))
        return "a point size is 1 to 767";
    if (edit.name && edit.name->size() > MAX_NAME)
        return "a GEM font's name holds at most " + std::to_string(MAX_NAME) + " characters; this one has " +
               std::to_string(edit.name->size());
    return {};
}

std::size_t edit_headers(std::vector<std::uint8_t> &file, const gem::loaded_font &first, const header_edit &edit,
                         std::string &problem)
{
    problem = edit_problem(edit);
    if (!problem.empty() || file.size() < gem::HEADER_SIZE)
        return 0;
    notes section_notes;
    bool unloadable = false;
    std::vector<gem_section> sections;
    try {
        sections = further_sections(file, first, "", section_notes, nullptr, &unloadable);
    } catch (const font_error &error) {
        problem = error.what();
        return 0;
    }
    // A link that leads nowhere (an old memory address in next_font, as
    // many Atari files carry) ends the chain and is no section to edit; a
    // section that is there but does not load keeps the file unchanged.
    if (unloadable) {
        // The refused section ended the walk, so its note is the last one.
        problem = section_notes.back();
        return 0;
    }
    write_header_fields(file, 0, first.order, edit);
    for (const gem_section &s : sections)
        write_header_fields(file, s.at, s.font.order, edit);
    // The 1 is the first header: a file with two further sections gives 3.
    return 1 + sections.size();
}

}  // namespace interchange
