// kmrgen: turns the text form of a KMR log into the log file and back.
//
//   kmrgen encode IN.txt OUT.KMR   writes the binary log
//   kmrgen decode IN.KMR           prints the text form

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/kmr_text.h"

namespace {

int usage() {
  std::cerr << "usage: kmrgen encode IN.txt OUT.KMR\n"
               "       kmrgen decode IN.KMR\n";
  return 2;
}

bool readFile(const std::string& name, std::string& bytes) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  if (command == "encode" && argc == 4) {
    std::string text;
    if (!readFile(argv[2], text)) {
      std::cerr << "kmrgen: cannot read " << argv[2] << "\n";
      return 1;
    }
    std::string binary;
    std::string error;
    if (!korval::kmrTextToBinary(text, binary, error)) {
      std::cerr << "kmrgen: " << argv[2] << ": " << error << "\n";
      return 1;
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(binary.data(), static_cast<std::streamsize>(binary.size()));
    out.close();
    if (!out) {
      std::cerr << "kmrgen: cannot write " << argv[3] << "\n";
      return 1;
    }
    return 0;
  }
  if (command == "decode" && argc == 3) {
    std::string binary;
    if (!readFile(argv[2], binary)) {
      std::cerr << "kmrgen: cannot read " << argv[2] << "\n";
      return 1;
    }
    std::cout << korval::kmrBinaryToText(binary);
    return std::cout ? 0 : 1;
  }
  return usage();
}
