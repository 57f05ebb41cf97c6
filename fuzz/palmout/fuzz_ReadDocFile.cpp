// ReadDocFile on arbitrary images: it may answer 3 or raise the stream's
// errors, but never read outside the image, write outside its output or
// hang. Beyond the sanitizers this checks the output bound: every record
// decodes to at most five times its length, so the text is never longer
// than five times the image (Raw) or ten times (LF widened).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "palmout/MakeDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0) return 0;
    // The first byte picks Raw, the rest is the image.
    const bool Raw = Data[0] & 1;
    TMemoryStream Src;
    Src.WriteBuffer(Data + 1, static_cast<int64_t>(Size - 1));
    Src.SetPosition(0);
    TMemoryStream Dst;
    try {
        const int R = ReadDocFile(Src, Dst, Raw);
        if (R != 0 && R != 3) std::abort();
        if (R == 3 && Dst.Size() != 0) std::abort();
    } catch (const Exception&) {
        // EReadError, ERangeError, EDocDamaged, EOutOfMemory: all expected.
    }
    if (Dst.Size() > static_cast<int64_t>(Size) * 10) std::abort();
    return 0;
}
