/*
 * Command line front end that draws an exchange file as SVG. main reads the arguments, fills a
 * Drawing through read_input, and hands the text from svg_of to write_output. Both helpers return
 * false with a message, which main prints in one place. The exit code is 0 for success or help, 1
 * when reading or writing fails and 2 for wrong arguments.
 */
#include <cstdio>
#include <string>

#include "drawing.h"
#include "output.h"
#include "svg.h"

namespace {

constexpr const char* kUsage =
    "usage: penstroke-view [INPUT] [-o OUTPUT.svg]\n"
    "Draws an exchange file as SVG: the host's input or penstroke's result.\n"
    "INPUT defaults to JWC_TEMP.TXT in the current directory; - reads standard\n"
    "input. The picture goes to standard output, or to OUTPUT.svg.\n";

struct Arguments {
  std::string input = "JWC_TEMP.TXT";
  std::string output;  // empty: standard output
  bool help = false;
};

// A second input, an unknown option or a trailing -o without a name is refused. The argument after
// -o is taken as it is, even if it begins with a dash.
bool parse_arguments(int argc, char** argv, Arguments& args) {
  bool have_input = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      args.help = true;
    } else if (arg == "-o" && i + 1 < argc) {
      args.output = argv[++i];
    } else if ((arg == "-" || arg[0] != '-') && !have_input) {
      args.input = arg;
      have_input = true;
    } else {
      return false;
    }
  }
  return true;
}

bool read_input(const std::string& name, Drawing& drawing, std::string& error) {
  const bool standard_input = name == "-";
  std::FILE* in = standard_input ? stdin : std::fopen(name.c_str(), "rb");
  if (!in) {
    error = "cannot open " + name;
    return false;
  }
  const bool read = read_drawing(in, drawing, error);
  // Standard input was not opened here, so it is not closed here.
  if (!standard_input) std::fclose(in);
  if (!read) error = name + ": " + error;
  return read;
}

bool write_output(const std::string& name, const std::string& svg, std::string& error) {
  if (!name.empty()) return write_whole_file(name, svg, error);
  // Output is buffered, so a write error may only show at the flush.
  if (std::fwrite(svg.data(), 1, svg.size(), stdout) == svg.size() && std::fflush(stdout) == 0) {
    return true;
  }
  error = "cannot write to standard output";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  if (!parse_arguments(argc, argv, args)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (args.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  Drawing drawing;
  std::string error;
  // The order matters: nothing is written unless the whole input was read.
  if (!read_input(args.input, drawing, error) ||
      !write_output(args.output, svg_of(drawing), error)) {
    std::fprintf(stderr, "penstroke-view: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
