/*
 * Writes the manual page as roff source and returns it as one string. ManPage mixes raw roff, such
 * as requests and font changes, with plain text that goes through RoffText so that it isn't read
 * as markup. The options section is built from the table the parser uses and follows it by itself;
 * the prose about files, environment and exit status is written by hand and must be kept in step
 * with the program.
 */
#include "app/man_page.h"

#include <sstream>

#include "app/command_line.h"

namespace app {

// Escapes plain text for roff. Pass it only text: a request or font change given to it would be
// printed as it stands. For example --frames=30 becomes \-\-frames=30, because a bare - may be
// shown as a hyphen, which can't be pasted into a shell as an option.
std::string RoffText(const std::string& text) {
    std::string out;
    bool lineStart = true;
    for (const char c : text) {
        // roff reads a dot or an apostrophe at the start of a line as a request; \& prints nothing
        // and moves it off the start. The first character counts as a line start too, since the
        // caller may have just ended a line.
        if (lineStart && (c == '.' || c == '\''))
            out += "\\&";
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
        lineStart = c == '\n';
    }
    return out;
}

std::string ManPage() {
    std::ostringstream out;
    out << ".TH CAMINHOS 6 \"\" \"" << RoffText(VersionText()) << "\" \"Games\"\n"
        << ".SH NAME\n"
        << "caminhos \\- " << RoffText(kOneLineSummary) << "\n"
        << ".SH SYNOPSIS\n"
        << ".B caminhos\n"
        << "[\\fIOPTIONS\\fR]\n"
        << ".SH DESCRIPTION\n"
        << RoffText(
               "Caminhos is a digital edition of a journey-of-life board game. Two to four players "
               "share one screen, each seat a person or a computer player, and cars drive along a "
               "branching road on a 3D board. A roulette numbered 1 to 10 moves the car; the box where "
               "it stops brings a payday, a bill, a wedding, children, a house, a career, a fork in "
               "the road or revenge on a rival. At the end of the road the fortunes are counted. A "
               "game in progress is saved after every turn and can be resumed later.")
        << "\n.PP\n"
        << RoffText("Without options the game opens its window. Without --headless it needs a display.")
        << "\n.SH OPTIONS\n"
        << RoffText(
               "A value follows its option as the next argument or after an equals sign "
               "(--frames 30 or --frames=30).")
        << "\n";
    for (const auto& row : OptionTable()) {
        // .TP takes the next line as the tag and what follows as the indented body, so the option
        // and its value must stay on one line.
        out << ".TP\n\\fB" << RoffText(row.name) << "\\fR";
        if (row.valueName)
            out << " \\fI" << RoffText(row.valueName) << "\\fR";
        out << "\n" << RoffText(row.help) << "\n";
    }
    out << ".SH FILES\n"
        << ".TP\n\\fI$XDG_DATA_HOME/caminhos/prefs.sqlite\\fR\n"
        << RoffText(
               "The preference store: the saved game, the account and the stored configuration, "
               "readable by its owner only. Without XDG_DATA_HOME it is "
               "~/.local/share/caminhos/prefs.sqlite; --data-dir chooses another folder.")
        << "\n.TP\n\\fI" << RoffText("<prefix>/share/caminhos/assets") << "\\fR\n"
        << RoffText(
               "The board, the catalogue and the texts of the game, found from where the executable "
               "is installed; --assets chooses another folder.")
        << "\n.SH ENVIRONMENT\n"
        << ".TP\n.B XDG_DATA_HOME\n"
        << RoffText("The folder that holds the caminhos folder of the preference store (when absolute).")
        << "\n.TP\n.B CAMINHOS_ASSETS\n"
        << RoffText("An assets folder tried before the installed one.") << "\n.TP\n.B CAMINHOS_FONT_DIR\n"
        << RoffText("A folder of the DejaVu Sans fonts tried before the system's.")
        << "\n.TP\n.B LC_ALL, LC_MONETARY, LANG\n"
        << RoffText("The culture money is shown in, when --locale does not name one.")
        << "\n.SH EXIT STATUS\n"
        << RoffText(
               "0 when the run or the check went well, 1 when it failed (a check that found a problem, "
               "no display, a file that could not be written), 2 for a command line that is not "
               "understood.")
        << "\n.SH SEE ALSO\n"
        << ".BR caminhos\\-services (8)\n";
    return out.str();
}

}  // namespace app
