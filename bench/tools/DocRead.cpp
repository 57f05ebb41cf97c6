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
        // Record by record from the file and into the other, as txt2pdbdoc
        // works (no flush of a safe save).
        TFileStream In(argv[1], fmOpenRead);
        TFileStream Out(argv[2], fmCreate);
        if (ReadDocFile(In, Out, true) != 0) throw EReadError("not a DOC text database");
        return 0;
    } catch (const std::exception& E) {
        std::fprintf(stderr, "doc_read: %s\n", E.what());
        return 1;
    }
}
