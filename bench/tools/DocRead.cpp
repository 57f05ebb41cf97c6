// doc_read: the DOC reader as a whole program, for timing it against
// `txt2pdbdoc -d` (bench/run-big-documents.sh): decodes a DOC database's
// text (line ends as the database holds them, as the editor loads it) into
// a file.
//
//   doc_read FILE.pdb OUT.txt
// Exit 0 on success, 1 with a message when the database cannot be read.
#include <cstdio>
#include <exception>

#include "palmout/MakeDoc.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: doc_read FILE.pdb OUT.txt\n");
        return 2;
    }
    try {
        TMemoryStream Image, Text;
        Image.LoadFromFile(argv[1]);
        if (ReadDocFile(Image, Text, true) != 0) throw EReadError("not a DOC text database");
        // Written as txt2pdbdoc writes, without the flush of a safe save.
        TFileStream Out(argv[2], fmCreate);
        Out.WriteBuffer(Text.Bytes());
        return 0;
    } catch (const std::exception& E) {
        std::fprintf(stderr, "doc_read: %s\n", E.what());
        return 1;
    }
}
