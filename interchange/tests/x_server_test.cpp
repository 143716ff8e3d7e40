// A real X server opens our BDF export, compiled by bdftopcf and listed by
// mkfontdir: a proportional font with a horizontal offset table and an
// empty last character, whose advances and bearings X must report as the
// GEM font means them. The server is a private Xvfb, on a display it picks
// itself (-displayfd), with our folder added to its font path.
#include "bdf_format.h"
#include "charset.h"
#include "fixtures.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An Xvfb for one test, stopped when it goes.
class private_x_server {
public:
    private_x_server()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execl(XVFB, XVFB, "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "64x64x8",
                  static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number and a line feed once it is ready.
        std::string number;
        char c = 0;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            display_ = XOpenDisplay((":" + number).c_str());
    }
    ~private_x_server()
    {
        if (display_)
            XCloseDisplay(display_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Display *display() const { return display_; }

private:
    pid_t pid_ = -1;
    Display *display_ = nullptr;
};

}  // namespace

TEST(XServer, OpensOurProportionalFontWithItsAdvances)
{
    // The offset table's font with an empty last character, code 71 ('G'),
    // that the table moves on by 2 pixels.
    font_builder b = offset_font();
    b.h[gem::hf::last_ade] = 71;
    b.offsets.push_back(14);
    b.hor.push_back({0, -2});
    interchange::bitmap_font model = model_of_gem(b.bytes());
    interchange::apply_charset(model, *interchange::find_charset("atarist"));

    const std::filesystem::path dir = std::filesystem::path(TEST_TMP_DIR) / "xfont";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "offsets.bdf", std::ios::binary) << interchange::write_bdf(model);
    const std::string compile = std::string(BDFTOPCF) + " -o '" + (dir / "offsets.pcf").string() + "' '" +
                                (dir / "offsets.bdf").string() + "' && " + MKFONTDIR + " '" + dir.string() + "'";
    ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
    std::filesystem::remove(dir / "offsets.bdf");  // X would list the font twice

    private_x_server server;
    Display *x = server.display();
    ASSERT_NE(x, nullptr) << "Xvfb did not start";
    int count = 0;
    char **old_path = XGetFontPath(x, &count);
    std::vector<char *> path(old_path, old_path + count);
    std::string ours = dir.string();
    path.push_back(ours.data());
    XSetFontPath(x, path.data(), static_cast<int>(path.size()));
    XFreeFontPath(old_path);

    XFontStruct *font = XLoadQueryFont(x, "-atari-offsets-*-iso10646-1");
    ASSERT_NE(font, nullptr) << "X refused the font";
    ASSERT_NE(font->per_char, nullptr);
    // Code, width in the form, where the glyph stands from the pen, advance; 68 is absent.
    for (const auto &[code, width, shift, advance] :
         {std::tuple{65, 3, -1, 2}, std::tuple{66, 0, 0, 2}, std::tuple{67, 4, 1, 4}, std::tuple{69, 2, 0, 2},
          std::tuple{70, 5, -2, 2}, std::tuple{71, 0, 0, 2}}) {
        SCOPED_TRACE(code);
        ASSERT_EQ(font->min_byte1, 0u);
        ASSERT_GE(static_cast<unsigned>(code), font->min_char_or_byte2);
        ASSERT_LE(static_cast<unsigned>(code), font->max_char_or_byte2);
        const XCharStruct &c = font->per_char[code - static_cast<int>(font->min_char_or_byte2)];
        EXPECT_EQ(c.width, advance);
        if (width > 0) {
            EXPECT_EQ(c.lbearing, shift);
            EXPECT_EQ(c.rbearing, shift + width);
        }
    }
    EXPECT_EQ(font->ascent, 7);
    EXPECT_EQ(font->descent, 1);
    XFreeFont(x, font);
}
