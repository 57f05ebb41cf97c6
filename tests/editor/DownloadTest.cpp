// The File menu's URL command inside a running program, against a server
// in the test bound to 127.0.0.1: pages in Shift-JIS and EUC-JP with and
// without the HTML reduction, failures into an empty and a non-empty
// editor, Cancel during a body that never ends, the proxy settings, and
// the URL dialog's state between uses.
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "editor/Messages.h"
#include "editor/UnitDL.h"
#include "editor/UnitGlobal.h"
#include "editor/UnitURL.h"
#include "platform/CP932.h"
#include "platform/gui/BorderIcons.h"
#include "tests/editor/QuilletTestEnv.h"
#include "tests/net/LocalHttpServer.h"
#include "tests/net/ServedPages.h"
#include "tests/net/TestCertificate.h"
#include "tests/net/ThreadedServer.h"
#include "textprep/HtmlToText.h"

using Quillet::FormDL;
using Quillet::FormURL;
using Quillet::TFormMainQuillet;

namespace {

// 日本語のページです。 in both codes (EUC-JP with bytes no Shift-JIS text holds).
constexpr char kSjisWords[] =
    "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x79\x81\x5B\x83\x57\x82\xC5\x82\xB7\x81\x42";
constexpr char kEucWords[] =
    "\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xA5\xDA\xA1\xBC\xA5\xB8\xA4\xC7\xA4\xB9\xA1\xA3";
constexpr char kOldText[] = "old text\r\n";

std::string Page(const std::string& Words) {
    return "<html><body><p>" + Words + "</p></body></html>";
}

class Download : public TQuilletRun {
protected:
    void SetUp() override {
        TQuilletRun::SetUp();
        InstallStandIn();
    }
    void TearDown() override {
        TForm::ModalSeam = nullptr;
        TQuilletRun::TearDown();
    }
    // The URL dialog answers Result after the address and the box were set
    // (Url nullptr leaves both as they are).
    void AnswerURL(const char* Url, bool Html, int Result = mrOk) {
        TForm::ModalSeam = [this, Url, Html, Result](TForm& Form) {
            if (&Form != FormURL) return static_cast<int>(mrCancel);
            ++URLShown;
            SeenURL = FormURL->EditURL.Text();
            SeenHtml = FormURL->CheckBoxHTML.Checked();
            if (Url) {
                FormURL->EditURL.SetText(Url);
                FormURL->CheckBoxHTML.SetChecked(Html);
            }
            return Result;
        };
    }
    // Runs the command with the editor holding Before (not modified).
    void RunCommand(TFormMainQuillet& F, const std::string& Before) {
        F.RichEditMain.SetText(Before);
        Boxes.clear();
        F.URLU1.Click();
    }
    void ExpectMessage4(bool Expected) {
        if (!Expected) {
            EXPECT_TRUE(Boxes.empty());
            return;
        }
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].Kind, mkPlain);
        EXPECT_EQ(Boxes[0].Text, Quillet::MsgDownloadFailed.Text);
    }

    // Every kind of page over https (Tls) or http, into the editor whole.
    void ExpectEveryPageWhole(TFormMainQuillet& F, bool Tls);

    int URLShown = 0;
    std::string SeenURL;
    bool SeenHtml = false;
};

TEST_F(Download, PagesArriveInShiftJisWithMarkUpRemovedOnRequest) {
    const struct {
        const char* Name;
        std::string Body;
        bool Html;
    } Cases[] = {
        {"Shift-JIS, mark-up kept", Page(kSjisWords), false},
        {"EUC-JP, mark-up kept", Page(kEucWords), false},
        {"EUC-JP, mark-up removed", Page(kEucWords), true},
        {"Shift-JIS, mark-up removed", Page(kSjisWords), true},
    };
    Run([&](TFormMainQuillet& F) {
        TLocalHttpServer Server;
        bool MainEnabledMeanwhile = true, DLShownMeanwhile = false;
        for (const auto& C : Cases) {
            SCOPED_TRACE(C.Name);
            Server.Requests.clear();
            Server.Handler = [&](const THttpTestRequest&) {
                MainEnabledMeanwhile = F.Enabled();
                DLShownMeanwhile = FormDL->Visible();
                return THttpTestReply{200, "OK", {}, C.Body};
            };
            const std::string Url = Server.Url("/page.html?a=1&b=2");
            AnswerURL(Url.c_str(), C.Html);
            const std::string Caption = F.Caption();
            RunCommand(F, kOldText);

            const std::string Sjis = Page(kSjisWords) + "\r\n";
            const std::string Expected = C.Html ? HtmlToText(F.AWKStr1, Sjis) : Sjis;
            EXPECT_EQ(F.RichEditMain.Text(), Expected);
            if (C.Html) {
                EXPECT_EQ(Expected.find('<'), std::string::npos);
                EXPECT_NE(Expected.find(kSjisWords), std::string::npos);
            }
            ExpectMessage4(false);
            EXPECT_EQ(F.Caption(), Caption);
            EXPECT_TRUE(F.RichEditMain.Modified()) << "a fetched page would be dropped at close unasked";
            EXPECT_FALSE(MainEnabledMeanwhile);
            EXPECT_TRUE(DLShownMeanwhile);
            EXPECT_TRUE(F.Enabled());
            EXPECT_EQ(Screen->Cursor(), crDefault);
            EXPECT_FALSE(FormDL->Visible());
            EXPECT_EQ(SjisToUtf8(FormDL->LabelInfo.Caption()), "ダウンロード終了");
            EXPECT_EQ(FormDL->LabelSite.Caption(), Server.Url("/page.html?a=1&&b=2"));  // shown as typed
            ASSERT_EQ(Server.Requests.size(), 1u);
            EXPECT_EQ(Server.Requests[0].Target, "/page.html?a=1&b=2");
            EXPECT_EQ(Server.Requests[0].Header("user-agent"), "Fenrock");
            EXPECT_EQ(Server.Requests[0].Header("pragma"), "no-cache");
        }
    });
}

TEST_F(Download, BodyBecomesCrLfLinesEndingAtAZeroByte) {
    Run([&](TFormMainQuillet& F) {
        TLocalHttpServer Server;
        Server.Handler = [](const THttpTestRequest&) {
            return THttpTestReply{200, "OK", {}, std::string("one\ntwo\rthree\r\nfour\0five\r\n", 25)};
        };
        const std::string Url = Server.Url("/text");
        AnswerURL(Url.c_str(), false);
        RunCommand(F, "");
        EXPECT_EQ(F.RichEditMain.Text(), "one\r\ntwo\r\nthree\r\nfour\r\n");
        ExpectMessage4(false);
    });
}

// A failed or empty download leaves the editor's text; message 4 comes
// only when the editor is empty afterwards.
TEST_F(Download, FailuresKeepTheTextAndReportOnlyAnEmptyEditor) {
    const struct {
        const char* Name;
        const char* Path;  // nullptr: a file: address
        int Status;
    } Cases[] = {
        {"404", "/missing", 404},
        {"500", "/broken", 500},
        {"empty body", "/empty", 200},
        {"file: address", nullptr, 0},
    };
    Run([&](TFormMainQuillet& F) {
        TLocalHttpServer Server;
        for (const auto& C : Cases) {
            for (const char* Before : {kOldText, ""}) {
                SCOPED_TRACE(std::string(C.Name) + (*Before ? ", editor holds text" : ", editor empty"));
                Server.Handler = [&](const THttpTestRequest&) {
                    return THttpTestReply{C.Status, "Whatever", {}, C.Status == 200 ? "" : "error page"};
                };
                const std::string Url = C.Path ? Server.Url(C.Path) : "file://" + SettingsFile;
                AnswerURL(Url.c_str(), true);
                RunCommand(F, Before);
                EXPECT_EQ(F.RichEditMain.Text(), Before);
                ExpectMessage4(*Before == 0);
                EXPECT_TRUE(F.Enabled());
                EXPECT_FALSE(FormDL->Visible());
            }
        }
    });
}

// Answers a server may give that are no page: each fails, the editor
// keeps its text (message 4 only into an empty editor), and the process
// grows by a small multiple of the 64 MiB limit at most. Those that never
// end by themselves (informational heads, bytes as sent that give no
// page) end at the limits all the same: Cancel, pressed after 10 s, fails
// the row.
TEST_F(Download, BrokenOrEndlessAnswersKeepTheTextWithBoundedMemory) {
    const std::string CutGzip(
        "\x1F\x8B\x08\x00\x00\x00\x00\x00\x02\x03\x2B\x48\x4C\xCE\x4E\x4D\x51\x28\x48\x4C", 20);
    const auto Raw = [](const std::string& Headers, const std::string& Body) {
        THttpTestReply R;
        R.Raw = "HTTP/1.1 200 OK\r\n" + Headers + "Connection: close\r\n\r\n" + Body;
        return R;
    };
    const auto Endless = [](int Status, bool Chunked) {
        THttpTestReply R{Status, "Whatever", {}, ""};
        R.Endless = true;
        R.Chunked = Chunked;
        return R;
    };
    const std::string kChunked = "Transfer-Encoding: chunked\r\n";
    // A chunk-size line the server never ends: "x" for ever after "5;".
    const auto EndlessLine = [&] {
        THttpTestReply R = Raw(kChunked, "5;");
        R.Endless = true;
        return R;
    };
    // Raw's head (or Head), then Piece for ever.
    const auto ForEver = [&](const std::string& Headers, const std::string& Piece,
                             const char* Head = nullptr) {
        THttpTestReply R = Raw(Headers, "");
        if (Head) R.Raw = Head;
        R.Endless = true;
        R.Repeat = Piece;
        return R;
    };
    const auto ThenReset = [&](THttpTestReply R) {
        R.Reset = true;
        return R;
    };
    const char* const kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
    const std::string EmptyGzip(
        "\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00", 20);
    THttpTestReply Low;
    Low.Raw = "HTTP/1.1 099 Low\r\nContent-Length: 5\r\n\r\nhello";
    const struct {
        const char* Name;
        THttpTestReply Reply;
        long MaxGrowthMiB;
    } Cases[] = {
        {"endless 404", Endless(404, false), 64},
        {"endless 500, chunked", Endless(500, true), 64},
        {"endless 200, chunked", Endless(200, true), 4 * 64},
        {"gzip cut short", Raw("Content-Encoding: gzip\r\nContent-Length: 20\r\n", CutGzip), 64},
        {"two lengths", Raw("Content-Length: 5\r\nContent-Length: 8\r\n", "hello123"), 64},
        {"negative length", Raw("Content-Length: -5\r\n", "hello"), 64},
        {"body shorter than its length", Raw("Content-Length: 100\r\n", "hello"), 64},
        {"chunk size zz", Raw(kChunked, "zz\r\nhello\r\n0\r\n\r\n"), 64},
        {"chunk size of 18 digits", Raw(kChunked, "FFFFFFFFFFFFFFFFFF\r\nhello\r\n0\r\n\r\n"), 64},
        {"chunk without its CR LF", Raw(kChunked, "5\r\nhelloX\r\n0\r\n\r\n"), 64},
        {"chunk-size line without end", EndlessLine(), 64},
        {"body to a reset", ThenReset(Raw("", std::string(1300, 'x'))), 64},
        {"status 099", Low, 64},
        {"100 Continue for ever", ForEver("", kContinue, kContinue), 64},
        {"empty gzip members for ever", ForEver("Content-Encoding: gzip\r\n", EmptyGzip), 64},
        {"one-byte chunks behind 4000-byte extensions",
         ForEver(kChunked, "1;" + std::string(4000, 'e') + "\r\nx\r\n"), 64},
    };
    Run([&](TFormMainQuillet& F) {
        TLocalHttpServer Server;
        for (const auto& C : Cases) {
            for (const char* Before : {kOldText, ""}) {
                SCOPED_TRACE(std::string(C.Name) + (*Before ? ", editor holds text" : ", editor empty"));
                Server.Handler = [&](const THttpTestRequest&) { return C.Reply; };
                const std::string Url = Server.Url("/bad");
                AnswerURL(Url.c_str(), false);
                bool Cancelled = false;
                QTimer Guard;
                Guard.setSingleShot(true);
                QObject::connect(&Guard, &QTimer::timeout, [&Cancelled] {
                    Cancelled = true;
                    FormDL->ButtonCancel.Click();
                });
                Guard.start(10000);
                const TPeakMemory Peak;
                RunCommand(F, Before);
                EXPECT_FALSE(Cancelled) << "the download did not end by itself";
                EXPECT_LE(Peak.GrowthMiB(), C.MaxGrowthMiB);
                if (*Before) std::printf("[ memory   ] %s: peak grew by %ld MiB\n", C.Name, Peak.GrowthMiB());
                EXPECT_EQ(F.RichEditMain.Text(), Before);
                ExpectMessage4(*Before == 0);
                EXPECT_TRUE(F.Enabled());
                EXPECT_FALSE(FormDL->Visible());
            }
        }
    });
}

// The editor spends far more on a line than on a byte: a page of more
// than kMaxPageLines lines is refused with the counts, as a failed
// download (its state text, message 4 only into an empty editor), with
// the process's memory within a few times the page (the growth includes
// the test server's copies of it). With the HTML reduction the lines
// that count are those of the reduced text: line feeds shrink to a few.
TEST_F(Download, APageOfTooManyLinesIsRefusedWithBoundedMemory) {
    const size_t Limit = Quillet::kMaxPageLines;
    const std::string Over(Limit + 1, '\n');
    const std::string Feeds(64 << 20, '\n');
    const struct {
        const char* Name;
        const std::string& Body;
        bool Html;
        const char* Before;
        size_t Lines;  // 0: the page loads
    } Cases[] = {
        {"one line over the limit", Over, false, kOldText, Limit + 1},
        {"one line over, empty editor", Over, false, "", Limit + 1},
        {"64 MiB of line feeds", Feeds, false, kOldText, Feeds.size()},
        {"one line over, mark-up removed", Over, true, kOldText, 0},
    };
    Run([&](TFormMainQuillet& F) {
        TLocalHttpServer Server;
        for (const auto& C : Cases) {
            SCOPED_TRACE(C.Name);
            Server.Handler = [&](const THttpTestRequest&) { return THttpTestReply{200, "OK", {}, C.Body}; };
            const std::string Url = Server.Url("/lines");
            AnswerURL(Url.c_str(), C.Html);
            const TPeakMemory Peak;
            RunCommand(F, C.Before);
            std::printf("[ memory   ] %s: peak grew by %ld MiB\n", C.Name, Peak.GrowthMiB());
            EXPECT_LE(Peak.GrowthMiB(), 5 * 64);
            EXPECT_TRUE(F.Enabled());
            EXPECT_FALSE(FormDL->Visible());
            if (C.Lines == 0) {
                EXPECT_EQ(F.RichEditMain.Text(), "\r\n\r\n\r\n");
                ExpectMessage4(false);
                continue;
            }
            EXPECT_EQ(F.RichEditMain.Text(), C.Before);
            EXPECT_EQ(SjisToUtf8(FormDL->LabelInfo.Caption()), "ダウンロード失敗");
            ASSERT_EQ(Boxes.size(), *C.Before ? 1u : 2u);
            EXPECT_EQ(Boxes[0].Kind, mkError);
            EXPECT_EQ(SjisToUtf8(Boxes[0].Text),
                      "ページの行数が多すぎるため、読み込めません。\r\n"
                      "このページは" +
                          std::to_string(C.Lines) + "行ありますが、読み込めるのは1048576行までです。");
            EXPECT_EQ(Boxes[0].Caption, Quillet::MsgTooManyLines.Caption);
            if (!*C.Before) {
                EXPECT_EQ(Boxes[1].Text, Quillet::MsgDownloadFailed.Text);
            }
        }
    });
}

// A page of exactly kMaxPageLines lines still loads, within a generous
// bound of memory (the editor's lines cost some 450 bytes each).
TEST_F(Download, APageJustUnderTheLineLimitLoads) {
    Run([&](TFormMainQuillet& F) {
        TLocalHttpServer Server;
        const std::string Body(Quillet::kMaxPageLines, '\n');
        Server.Handler = [&](const THttpTestRequest&) { return THttpTestReply{200, "OK", {}, Body}; };
        const std::string Url = Server.Url("/lines");
        AnswerURL(Url.c_str(), false);
        const TPeakMemory Peak;
        RunCommand(F, kOldText);
        std::printf("[ memory   ] %zu lines: peak grew by %ld MiB\n", Body.size(), Peak.GrowthMiB());
        EXPECT_LE(Peak.GrowthMiB(), 1024);
        ExpectMessage4(false);
        EXPECT_EQ(F.RichEditMain.LineCount(), static_cast<int>(Body.size()));
        EXPECT_EQ(F.RichEditMain.TextLength(), static_cast<int>(Body.size()));
        EXPECT_EQ(SjisToUtf8(FormDL->LabelInfo.Caption()), "ダウンロード終了");
    });
}

// Pages from a server on a thread of its own, over https (its certificate
// trusted) and, as the control, over http, through the download window
// with its own client and its label repaints: framed by their length, in
// chunks, packed, or running to the close with and without close_notify
// (and to a close_notify after which the server waits for the client);
// from 1 byte to 4 MiB; in two bursts and in slow pieces. Each comes into
// the editor whole, byte for byte. Pumping events from the label's
// handlers once cut https pages short or failed them.
void Download::ExpectEveryPageWhole(TFormMainQuillet& F, bool Tls) {
    const TPageFraming Framings[] = {pfLength,     pfChunked,        pfGzip,    pfDeflate,
                                     pfToTheClose, pfToTheHeldClose, pfToTheCut};
    const size_t Sizes[] = {1, 33, 2000, 6000, 100000, 4 << 20};
    TPageFraming Framing = pfLength;
    TPageDelivery Delivery = pdBursts;
    std::string Body;
    unsigned Seed = 0;
    TThreadedServer Server(Tls,
                           [&](const std::string&) { return ServedPage(Framing, Delivery, Body, Seed); });
    ASSERT_TRUE(Server.Listening());
    for (const TPageFraming Fr : Framings)
        for (const size_t Size : Sizes)
            for (const TPageDelivery D : {pdBursts, pdSlowPieces}) {
                Framing = Fr;
                Delivery = D;
                Body = PageText(Size);
                ++Seed;
                SCOPED_TRACE(std::string(PageFramingName(Fr)) + ", " + std::to_string(Size) + " bytes, " +
                             (D == pdBursts ? "bursts" : "slow pieces") + ", seed " + std::to_string(Seed));
                ASSERT_EQ(Body.size(), Size);
                const std::string Url = Server.Url("/page.txt");
                AnswerURL(Url.c_str(), false);
                // A page that has not come in after 10 s fails its row.
                QTimer Guard;
                Guard.setSingleShot(true);
                QObject::connect(&Guard, &QTimer::timeout, [] { FormDL->ButtonCancel.Click(); });
                Guard.start(10000);
                RunCommand(F, kOldText);
                EXPECT_TRUE(Guard.isActive()) << "Cancel was pressed after 10 s";
                const std::string Expected = Size == 1 ? Body + "\r\n" : Body;
                const std::string Got = F.RichEditMain.Text();
                EXPECT_EQ(Got.size(), Expected.size());
                EXPECT_TRUE(Got == Expected) << "the page differs from what was sent";
                ExpectMessage4(false);
                EXPECT_EQ(SjisToUtf8(FormDL->LabelInfo.Caption()), "ダウンロード終了");
            }
}

TEST_F(Download, EveryPageComesInWholeOverHttps) {
    const TTrustTestCertificate Trust;
    Run([&](TFormMainQuillet& F) { ExpectEveryPageWhole(F, true); });
}

TEST_F(Download, EveryPageComesInWholeOverHttpAsOverHttps) {
    Run([&](TFormMainQuillet& F) { ExpectEveryPageWhole(F, false); });
}

TEST_F(Download, CancelDuringTheBodyKeepsTheText) {
    Run([&](TFormMainQuillet& F) {
        TLocalHttpServer Server;
        Server.Handler = [](const THttpTestRequest&) {
            return THttpTestReply{200, "OK", {}, "first piece", true};
        };
        for (const char* Before : {kOldText, ""}) {
            SCOPED_TRACE(*Before ? "editor holds text" : "editor empty");
            const std::string Url = Server.Url("/endless");
            AnswerURL(Url.c_str(), false);
            // Press Cancel once the first piece has shown its state text.
            QTimer Poll;
            Poll.setInterval(5);
            // With text in the editor the button is clicked, else Esc is pressed.
            const bool ByKey = *Before == 0;
            QObject::connect(&Poll, &QTimer::timeout, [&Poll, ByKey] {
                if (SjisToUtf8(FormDL->LabelInfo.Caption()) != "ダウンロード中") return;
                Poll.stop();
                if (ByKey) {
                    QTest::keyClick(FormDL->Window(), Qt::Key_Escape);
                } else {
                    FormDL->ButtonCancel.Click();
                }
            });
            Poll.start();
            RunCommand(F, Before);
            EXPECT_FALSE(Poll.isActive()) << "Cancel was never pressed";
            Poll.stop();
            EXPECT_EQ(F.RichEditMain.Text(), Before);
            ExpectMessage4(*Before == 0);
            EXPECT_TRUE(F.Enabled());
            EXPECT_FALSE(FormDL->Visible());
        }
    });
}

TEST_F(Download, ProxyOnSendsTheAbsoluteUrlWithBasicCredentials) {
    Run([&](TFormMainQuillet& F) {
        TLocalHttpServer Proxy;
        Proxy.Handler = [](const THttpTestRequest& R) {
            // "proxyuser:pa:ss" in Base64.
            if (R.Header("proxy-authorization") != "Basic cHJveHl1c2VyOnBhOnNz")
                return THttpTestReply{407,
                                      "Proxy Authentication Required",
                                      {{"Proxy-Authenticate", "Basic realm=\"office\""}},
                                      ""};
            return THttpTestReply{200, "OK", {}, "through the proxy"};
        };
        Quillet::ProxySettings = {"127.0.0.1", Proxy.Port(), "proxyuser", "pa:ss", true};
        AnswerURL("http://pages.example.invalid/index.html", false);
        RunCommand(F, "");
        EXPECT_EQ(F.RichEditMain.Text(), "through the proxy\r\n");
        ASSERT_EQ(Proxy.Requests.size(), 2u);
        EXPECT_EQ(Proxy.Requests[0].Header("proxy-authorization"), "");
        EXPECT_EQ(Proxy.Requests[1].Target, "http://pages.example.invalid/index.html");
        EXPECT_EQ(FormDL->HttpCli1.Proxy, "127.0.0.1");
        EXPECT_EQ(FormDL->HttpCli1.ProxyPort, std::to_string(Proxy.Port()));
    });
}

// A password of the settings (Shift-JIS) with a kanji: 407, then the
// credentials in UTF-8, then the page.
TEST_F(Download, ProxyPasswordWithAKanjiGoesOutAsUtf8) {
    Run([&](TFormMainQuillet& F) {
        TLocalHttpServer Proxy;
        Proxy.Handler = [](const THttpTestRequest& R) {
            if (R.Header("proxy-authorization") != "Basic cHU6cHfnp5g=")  // pu:pw秘 in UTF-8, Base64
                return THttpTestReply{407,
                                      "Proxy Authentication Required",
                                      {{"Proxy-Authenticate", "Basic realm=\"office\""}},
                                      ""};
            return THttpTestReply{200, "OK", {}, "through the proxy"};
        };
        Quillet::ProxySettings = {"127.0.0.1", Proxy.Port(), "pu", "pw\x94\xE9", true};
        AnswerURL("http://pages.example.invalid/index.html", false);
        RunCommand(F, "");
        EXPECT_EQ(F.RichEditMain.Text(), "through the proxy\r\n");
        ExpectMessage4(false);
        ASSERT_EQ(Proxy.Requests.size(), 2u);
        EXPECT_EQ(Proxy.Requests[0].Header("proxy-authorization"), "");
    });
}

TEST_F(Download, ProxyOffConnectsDirectlyWhateverTheSettingsHold) {
    Run([&](TFormMainQuillet& F) {
        TLocalHttpServer Server, Proxy;
        Server.Handler = [](const THttpTestRequest&) { return THttpTestReply{200, "OK", {}, "direct"}; };
        Quillet::ProxySettings = {"127.0.0.1", Proxy.Port(), "proxyuser", "secret", false};
        const std::string Url = Server.Url("/direct");
        AnswerURL(Url.c_str(), false);
        RunCommand(F, "");
        EXPECT_EQ(F.RichEditMain.Text(), "direct\r\n");
        EXPECT_TRUE(Proxy.Requests.empty());
        EXPECT_EQ(FormDL->HttpCli1.Proxy, "");
        EXPECT_EQ(FormDL->HttpCli1.ProxyPort, "80");
        EXPECT_EQ(FormDL->HttpCli1.ProxyUsername, "");
        EXPECT_EQ(FormDL->HttpCli1.ProxyPassword, "");
    });
}

TEST_F(Download, EmptyUrlOrCancelDoesNothingAfterTheSaveQuestion) {
    const struct {
        const char* Name;
        const char* Url;
        int Result;
    } Cases[] = {{"OK with an empty address", "", mrOk}, {"Cancel", "http://127.0.0.1:1/", mrCancel}};
    Run([&](TFormMainQuillet& F) {
        for (const auto& C : Cases) {
            SCOPED_TRACE(C.Name);
            FormDL->LabelSite.SetCaption("");
            AnswerURL(C.Url, true, C.Result);
            F.RichEditMain.SetText(kOldText);
            F.RichEditMain.SetModified(true);
            Boxes.clear();
            Reply = mrNo;
            F.URLU1.Click();
            ASSERT_EQ(Boxes.size(), 1u);  // the save question, and nothing after it
            EXPECT_EQ(Boxes[0].Text, Quillet::MsgSaveChanges.Text);
            EXPECT_EQ(F.RichEditMain.Text(), kOldText);
            EXPECT_EQ(FormDL->LabelSite.Caption(), "") << "a download was started";
            EXPECT_TRUE(F.Enabled());
        }
    });
}

TEST_F(Download, UrlDialogKeepsItsAddressAndBoxBetweenUses) {
    Run([&](TFormMainQuillet& F) {
        TLocalHttpServer Server;
        const std::string Url = Server.Url("/kept");
        AnswerURL(Url.c_str(), false);
        RunCommand(F, "");
        EXPECT_EQ(SeenURL, "");  // at first: empty, box ticked
        EXPECT_TRUE(SeenHtml);
        AnswerURL(nullptr, false, mrCancel);
        RunCommand(F, "");
        EXPECT_EQ(URLShown, 2);
        EXPECT_EQ(SeenURL, Url);
        EXPECT_FALSE(SeenHtml);
    });
}

TEST_F(Download, WindowsCarryTheirDesign) {
    Run([&](TFormMainQuillet&) {
        EXPECT_EQ(SjisToUtf8(FormURL->Caption()), "URLから開く");
        EXPECT_EQ(SjisToUtf8(FormURL->LabelURL.Caption()), "URL(&U)");
        EXPECT_EQ(SjisToUtf8(FormURL->ButtonCancel.Caption()), "ｷｬﾝｾﾙ");
        EXPECT_EQ(SjisToUtf8(FormURL->CheckBoxHTML.Caption()), "HTML→ﾃｷｽﾄ処理を行う(&H)");
        EXPECT_TRUE(FormURL->ButtonOK.Default());
        EXPECT_TRUE(FormURL->ButtonCancel.Cancel());
        EXPECT_EQ(FormURL->Width(), 373);
        EXPECT_EQ(FormURL->Height(), 145);

        EXPECT_EQ(SjisToUtf8(FormDL->Caption()), "ﾀﾞｳﾝﾛｰﾄﾞ中");
        EXPECT_EQ(FormDL->BorderStyle(), bsDialog);
        EXPECT_EQ(BorderIconsOf(*FormDL) & biSystemMenu, 0) << "the download window has a close box";
        EXPECT_TRUE(FormDL->ButtonCancel.Cancel());
        EXPECT_EQ(FormDL->HttpCli1.Agent, "Fenrock");
        EXPECT_TRUE(FormDL->HttpCli1.NoCache);
        // A close request from the desktop keeps the window and counts as Cancel.
        FormDL->Show();
        EXPECT_EQ(FormDL->ClientWidth(), 341);
        EXPECT_EQ(FormDL->ClientHeight(), 101);
        FormDL->Close();
        EXPECT_TRUE(FormDL->Visible());
        FormDL->Hide();
    });
}

}  // namespace
