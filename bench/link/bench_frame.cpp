// Building and checking a frame around a 128 KiB JSON payload (compress, encrypt, check sum,
// and back), against the bare LZO and OpenSSL calls on the same data in the same run. Prints
// the ratio; the goal is at most 1.3.

#include "keystore.h"
#include "payloadcodec.h"
#include "printerapi.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>
#include <lzo/lzo1x.h>
#include <openssl/evp.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// 128 KiB, the size of both the frame payload and the input to the bare library calls.
constexpr int PayloadSize = 128 * 1024;

// A menu-template-like JSON text of exactly PayloadSize bytes.
QByteArray makePayload()
{
    // The loop rebuilds the whole document after each new item, so the text grows until it first
    // reaches PayloadSize; the cost is paid once, outside any timing.
    QJsonArray params;
    QByteArray text;
    for (int i = 0; text.size() < PayloadSize; ++i) {
        params.append(
            QJsonObject{{"key", QStringLiteral("item_%1").arg(i)},
                        {"ctrl", i % 3 ? "select" : "number"},
                        {"label", QStringLiteral("Setting number %1").arg(i)},
                        {"option", QJsonArray{"Off", "On", QString::number(i * 7)}},
                        {"range", QJsonObject{{"min", "0"}, {"max", QString::number(i)}}}});
        // The compact text of everything appended so far; the item that takes it past PayloadSize
        // ends the loop, and left() then cuts it to exactly 131072 bytes.
        text = QJsonDocument(QJsonObject{{"template", QJsonArray{QJsonObject{{"params", params}}}}})
                   .toJson(QJsonDocument::Compact);
    }
    // Trim inside the last label so the text stays valid JSON-ish; the codec does not care.
    return text.left(PayloadSize);
}

const QByteArray &payload()
{
    // A function-local static, built on the first call, so both benchmarks work on the same bytes
    // and neither times the building.
    static const QByteArray p = makePayload();
    return p;
}

const QByteArray SessionKey = QByteArray::fromHex("80c2cec8bc71c0fe938f0d6a1f3e4a4d");

void BM_FrameRoundTrip(benchmark::State &state)
{
    // Set before the loop, with the same key that buildReplyFrame is given on every round.
    KeyStore::setSessionKey(SessionKey);
    const QByteArray &json = payload();
    for (auto _ : state) {
        const QByteArray frame =
            PrinterAPI::buildReplyFrame(ReadMenuTemplate, json, SessionKey, true);
        QByteArray back;
        // A failed parse, or a result whose length differs from the input, reports the benchmark
        // as an error.
        if (!PrinterAPI::parseReply(ReadMenuTemplate, frame, back, true) ||
            back.size() != json.size())
            state.SkipWithError("round trip failed");
        benchmark::DoNotOptimize(back.data());
    }
}

// The floor: the same library calls with buffers prepared outside the loop.
void BM_BareLibraries(benchmark::State &state)
{
    const QByteArray &json = payload();
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    // Output room for LZO's worst case (input plus a sixteenth plus a constant) and one more
    // 16-byte block: for 131072 bytes that is 131072 + 8192 + 67 + 16 = 139347.
    std::vector<unsigned char> packed(json.size() + json.size() / 16 + 67 + 16);
    std::vector<unsigned char> cipher(packed.size() + 32);
    std::vector<unsigned char> plain(cipher.size());
    std::vector<unsigned char> out(PrinterAPI::MaxDecompressedSize);
    const auto *key = reinterpret_cast<const unsigned char *>(SessionKey.constData());
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        lzo_uint packedLen = 0;
        lzo1x_1_compress(reinterpret_cast<const unsigned char *>(json.constData()),
                         lzo_uint(json.size()), packed.data(), &packedLen, work.data());
        // Padding is off, so the cipher needs whole 16-byte blocks: a packedLen of 1000 is rounded
        // up to 1008. The extra bytes are whatever packed already held.
        const int blocks = int((packedLen + 15) / 16 * 16);
        int n = 0;
        // One context is reused for both directions, and each direction starts with its own init.
        // ECB takes no IV.
        EVP_EncryptInit_ex(ctx, EVP_sm4_ecb(), nullptr, key, nullptr);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_EncryptUpdate(ctx, cipher.data(), &n, packed.data(), blocks);
        EVP_DecryptInit_ex(ctx, EVP_sm4_ecb(), nullptr, key, nullptr);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_DecryptUpdate(ctx, plain.data(), &n, cipher.data(), blocks);
        lzo_uint outLen = lzo_uint(out.size());
        // Only packedLen bytes are handed back, so the round-up bytes from the cipher are never
        // decompressed.
        lzo1x_decompress_safe(plain.data(), packedLen, out.data(), &outLen, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
}

BENCHMARK(BM_FrameRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BareLibraries)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.*=false"));
    // LZO has to be initialised before any compress or decompress call.
    lzo_init();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Since MinTime was set, the run names carry the min_time suffix. A missing name reads as 0
    // from the map, which skips the printed ratio.
    const double frame = reporter.times["BM_FrameRoundTrip/min_time:1.000"];
    const double bare = reporter.times["BM_BareLibraries/min_time:1.000"];
    if (frame > 0 && bare > 0)
        std::printf("frame round trip / bare LZO+SM4 calls: %.3f (goal <= 1.3)\n", frame / bare);
    return 0;
}
