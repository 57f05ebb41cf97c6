// TBuf.Decompress on arbitrary records, and the coder round trip: any
// block of up to 4096 bytes must decode back to itself, and the fast
// search must code it exactly as the plain one (checked on short blocks,
// where the plain one is quick).
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "palmout/MakeDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TBuf Buf;
    Buf.SetData(Data, static_cast<int>(Size));
    Buf.Decompress();
    if (Buf.Data.size() > Size * 5) std::abort();

    if (Size > 4096) return 0;
    TBuf Coder;
    Coder.SetData(Data, static_cast<int>(Size));
    Coder.Compress();
    if (Size <= 512) {
        TBuf Plain;
        Plain.SetData(Data, static_cast<int>(Size));
        Plain.CompressByScan();
        if (Plain.Data != Coder.Data) std::abort();
    }
    Coder.Decompress();
    if (Coder.Damaged) std::abort();
    if (Coder.Data.size() != Size || !std::equal(Coder.Data.begin(), Coder.Data.end(), Data)) std::abort();
    return 0;
}
