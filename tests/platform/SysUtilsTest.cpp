// The Japanese reasons for the system's error numbers: the sentence each
// number gets, the folder wording for a failure to make something in a
// folder, and that every number, known or not, is told in Japanese.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/CP932.h"
#include "platform/SysUtils.h"

namespace {

struct TReasonCase {
    int Errno;
    const char* Name;
    const char* Reason;        // SysErrorMessage, UTF-8
    const char* FolderReason;  // FolderErrorMessage, UTF-8; nullptr: the same
};

const TReasonCase kReasonCases[] = {
    {ENOENT, "ENOENT", "ファイルまたはフォルダがありません。", "フォルダが見つかりません。"},
    {ENOTDIR, "ENOTDIR", "フォルダが見つかりません。", nullptr},
    {EACCES, "EACCES", "アクセスする権限がありません。", "このフォルダに書き込む権限がありません。"},
    {EPERM, "EPERM", "この操作は許可されていません。", "このフォルダに書き込む権限がありません。"},
    {EROFS, "EROFS", "読み取り専用のドライブです。", nullptr},
    {ENOSPC, "ENOSPC", "ディスクがいっぱいです。", nullptr},
    {EDQUOT, "EDQUOT", "ディスクの使用量が上限に達しました。", nullptr},
    {EISDIR, "EISDIR", "ファイルではなくフォルダです。", "フォルダと同じ名前です。"},
    {ENAMETOOLONG, "ENAMETOOLONG", "ファイル名が長すぎます。", nullptr},
    {EEXIST, "EEXIST", "同じ名前のファイルかフォルダがあります。", nullptr},
    {ELOOP, "ELOOP", "リンクが多すぎるか、循環しています。", nullptr},
    {EMFILE, "EMFILE", "開いているファイルが多すぎます。", nullptr},
    {ENFILE, "ENFILE", "開いているファイルが多すぎます。", nullptr},
    {ENOMEM, "ENOMEM", "メモリが足りません。", nullptr},
    {EIO, "EIO", "ディスクの読み書き中にエラーが起きました。", nullptr},
    {EFBIG, "EFBIG", "ファイルが大きすぎます。", nullptr},
    {EOVERFLOW, "EOVERFLOW", "ファイルが大きすぎます。", nullptr},
    {EBUSY, "EBUSY", "ファイルが使用中です。", nullptr},
    {ETXTBSY, "ETXTBSY", "ファイルが使用中です。", nullptr},
    {EAGAIN, "EAGAIN", "一時的に使えません。しばらくしてからもう一度試してください。", nullptr},
    {EINTR, "EINTR", "処理が中断されました。", nullptr},
    {ENXIO, "ENXIO", "装置がありません。", nullptr},
    {ENODEV, "ENODEV", "装置がありません。", nullptr},
    {ENOTEMPTY, "ENOTEMPTY", "フォルダが空ではありません。", nullptr},
    {EXDEV, "EXDEV", "別のドライブへは移せません。", nullptr},
    {ESTALE, "ESTALE", "ネットワーク上のファイルが無効になりました。", nullptr},
    {ETIMEDOUT, "ETIMEDOUT", "応答がありません。", nullptr},
};

TEST(SysErrorMessage, TellsEachNumberInJapanese) {
    for (const TReasonCase& C : kReasonCases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(SjisToUtf8(SysErrorMessage(C.Errno)), C.Reason);
        EXPECT_EQ(SjisToUtf8(FolderErrorMessage(C.Errno)), C.FolderReason ? C.FolderReason : C.Reason);
    }
}

TEST(SysErrorMessage, ANumberWithoutASentenceIsToldAsASystemErrorWithItsNumber) {
    for (const int E : {0, EPROTO, EBADF, 4095}) {
        SCOPED_TRACE(E);
        const std::string Expected = "システムエラーが起きました（エラー番号 " + std::to_string(E) + "）。";
        EXPECT_EQ(SjisToUtf8(SysErrorMessage(E)), Expected);
        EXPECT_EQ(SjisToUtf8(FolderErrorMessage(E)), Expected);
    }
}

// Whatever the number, the reason is one sentence of code page 932 text
// with Japanese in it, never the C library's English.
TEST(SysErrorMessage, EveryNumberGivesAJapaneseSentence) {
    for (int E = 0; E <= 140; ++E) {
        SCOPED_TRACE(E);
        for (const std::string& S : {SysErrorMessage(E), FolderErrorMessage(E)}) {
            ASSERT_GE(S.size(), 2u);
            EXPECT_EQ(S.substr(S.size() - 2), "\x81\x42");  // 。
            EXPECT_EQ(Utf8ToSjis(SjisToUtf8(S)), S) << "not code page 932 text";
            EXPECT_NE(S.find_first_of("\x82\x83"), std::string::npos) << "no kana";
        }
    }
}

}  // namespace
