#include "gem_decode.h"

#include <bit>
#include <cstring>

namespace gem {
namespace {

// Reads the stream's 16-bit words (low byte first) bit by bit from bit 15
// down, through a 64-bit buffer whose valid bits sit at its top.
class bit_reader {
public:
    explicit bit_reader(std::span<const std::uint8_t> s) : p_(s.data()), end_(s.data() + (s.size() & ~std::size_t{1})) {}

    // Counts 0 bits up to the next 1 bit and consumes both; false when the
    // stream ends first.
    bool zeros_then_one(std::uint64_t &n)
    {
        n = 0;
        for (;;) {
            refill();
            if (count_ == 0)
                return false;
            const int z = std::countl_zero(buf_);
            if (z < count_) {
                n += static_cast<std::uint64_t>(z);
                consume(z + 1);
                return true;
            }
            n += static_cast<std::uint64_t>(count_);
            consume(count_);
        }
    }

    // Reads k bits as a number and keeps only its low 16 bits; false when the
    // stream ends first.
    bool read_low16(std::uint64_t k, std::uint32_t &v)
    {
        v = 0;
        while (k > 0) {
            refill();
            if (count_ == 0)
                return false;
            const int want = k < 16 ? static_cast<int>(k) : 16;
            const int take = want < count_ ? want : count_;
            const std::uint32_t bits = static_cast<std::uint32_t>(buf_ >> (64 - take));
            v = ((v << take) | bits) & 0xFFFF;
            consume(take);
            k -= static_cast<std::uint64_t>(take);
        }
        return true;
    }

    // Counts 1 bits up to a 0 bit (consumed too), stopping early once `limit`
    // ones are seen. `ended_by_zero` tells whether a 0 bit closed the run.
    std::uint64_t ones(std::uint64_t limit, bool &ended_by_zero)
    {
        std::uint64_t c = 0;
        ended_by_zero = false;
        while (c < limit) {
            refill();
            if (count_ == 0)
                return c;
            const int o = std::countl_one(buf_);
            if (o < count_) {
                c += static_cast<std::uint64_t>(o);
                consume(o + 1);
                ended_by_zero = true;
                return c;
            }
            c += static_cast<std::uint64_t>(count_);
            consume(count_);
        }
        return c;
    }

private:
    void refill()
    {
        while (count_ <= 48 && p_ < end_) {
            const std::uint64_t w = static_cast<std::uint64_t>(p_[0]) | static_cast<std::uint64_t>(p_[1]) << 8;
            buf_ |= w << (48 - count_);
            count_ += 16;
            p_ += 2;
        }
    }
    void consume(int k)
    {
        buf_ = k >= 64 ? 0 : buf_ << k;
        count_ -= k;
    }

    const std::uint8_t *p_;
    const std::uint8_t *end_;
    std::uint64_t buf_ = 0;
    int count_ = 0;
};

// Sets pixels [from, from + n) of the form (MSB of each byte leftmost).
void set_pixels(std::uint8_t *form, std::uint64_t from, std::uint64_t n)
{
    if (n == 0)
        return;
    const std::uint64_t last = from + n - 1;
    const std::uint64_t b0 = from >> 3, b1 = last >> 3;
    const auto head = static_cast<std::uint8_t>(0xFFu >> (from & 7));
    const auto tail = static_cast<std::uint8_t>(0xFFu << (7 - (last & 7)));
    if (b0 == b1) {
        form[b0] |= head & tail;
        return;
    }
    form[b0] |= head;
    if (b1 > b0 + 1)
        std::memset(form + b0 + 1, 0xFF, b1 - b0 - 1);
    form[b1] |= tail;
}

}  // namespace

void decode_form(std::span<const std::uint8_t> stream, std::span<std::uint8_t> form, std::uint32_t form_width,
                 std::uint32_t form_height)
{
    const std::uint64_t total = static_cast<std::uint64_t>(form.size()) * 8;
    bit_reader in(stream);
    // The position starts just before the first pixel; `next` is position + 1,
    // so it stays unsigned.
    std::uint64_t next = 0;
    for (;;) {
        // Zero run: n zeros, a 1, then 3 value bits (n = 0) or n + 2 value
        // bits behind an implied leading 1.
        std::uint64_t n = 0;
        std::uint32_t v = 0;
        if (!in.zeros_then_one(n) || !in.read_low16(n == 0 ? 3 : n + 2, v))
            break;
        if (n > 0 && n + 2 < 16)
            v |= 1u << (n + 2);
        // Moving by v + 1 from position next - 1 lands on next + v.
        const std::uint64_t pos = next + v;
        if (pos >= total)
            break;
        // One run: every bit read sets the pixel under the position; a 0 bit
        // ends the run. Reaching the last pixel ends decoding.
        bool ended_by_zero = false;
        const std::uint64_t room = total - pos;  // pixels from pos to the end
        const std::uint64_t c = in.ones(room, ended_by_zero);
        const std::uint64_t set = c + (ended_by_zero ? 1 : 0);
        set_pixels(form.data(), pos, set < room ? set : room);
        if (!ended_by_zero || set >= room)
            break;
        next = pos + set + 1;  // the position rests on the pixel after the run
    }

    // Rows after the first were coded as their XOR with the row above.
    if (form_height >= 2 && form_width > 0) {
        for (std::uint64_t r = 1; r < form_height; ++r) {
            std::uint8_t *row = form.data() + r * form_width;
            const std::uint8_t *above = row - form_width;
            for (std::uint32_t i = 0; i < form_width; ++i)
                row[i] ^= above[i];
        }
    }
}

}  // namespace gem
