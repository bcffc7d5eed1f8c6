// Stands in for libFuzzer where the compiler has none: replays every seed file of the directories given,
// then a bounded, reproducible run of mutations of them ("-runs=N", 20000 by default).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void run(const QByteArray& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
}

QByteArray mutate(QByteArray input, std::mt19937& random) {
    static const std::vector<QByteArray> pieces{"\r\n", "\r\n\r\n", "Content-Length: ",
                                                "-",    "+",        "99999999999999999999",
                                                "%",    "%zz",      "&",
                                                "=",    "+",        "?",
                                                " ",    "\xff",     "\xc3",
                                                "<",    "\"",       "0"};
    const int steps = 1 + int(random() % 4);
    for (int step = 0; step < steps; ++step) {
        const qsizetype at = input.isEmpty() ? 0 : qsizetype(random() % (input.size() + 1));
        switch (random() % 4) {
        case 0:
            input.insert(at, pieces[random() % pieces.size()]);
            break;
        case 1:
            if (at < input.size()) {
                input[at] = char(random());
            }
            break;
        case 2:
            input.truncate(at);
            break;
        default:
            input.remove(at, qsizetype(random() % 8));
            break;
        }
    }
    return input;
}

}  // namespace

int main(int argc, char** argv) {
    long runs = 20000;
    std::vector<QByteArray> seeds{QByteArray()};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-runs=", 6) == 0) {
            runs = std::atol(argv[i] + 6);
            continue;
        }
        const QDir directory(QString::fromLocal8Bit(argv[i]));
        for (const QString& name : directory.entryList(QDir::Files, QDir::Name)) {
            QFile file(directory.filePath(name));
            if (file.open(QIODevice::ReadOnly)) {
                seeds.push_back(file.readAll());
            }
        }
    }
    for (const QByteArray& seed : seeds) {
        run(seed);
    }
    std::mt19937 random(12345);
    for (long i = 0; i < runs; ++i) {
        run(mutate(seeds[random() % seeds.size()], random));
    }
    std::printf("%zu seeds and %ld mutations ran\n", seeds.size(), runs);
    return 0;
}
