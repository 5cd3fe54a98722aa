// libFuzzer driver of the INI reader (see scripts/run-fuzzers.sh). Any
// bytes read as some sections and keys, and what the file lists can be read
// back: each section exists, each key of it has a value.
#include "IniFile.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

QString scratchFile()
{
    const QString dir =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return dir + QStringLiteral("/siops-fuzz-%1.ini").arg(::getpid());
}

[[noreturn]] void broken(const char *what, const QString &section, const QString &key)
{
    std::fprintf(stderr, "%s: [%s] %s\n", what, qPrintable(section), qPrintable(key));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString path = scratchFile();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const plat::IniFile ini(path);
    const QString absent = QStringLiteral("\x01-ausente-\x01");
    for (const QString &section : ini.readSections()) {
        if (!ini.sectionExists(section))
            broken("seção listada e não encontrada", section, {});
        for (const QString &key : ini.readSection(section)) {
            if (!ini.valueExists(section, key))
                broken("chave listada e não encontrada", section, key);
            if (ini.readString(section, key, absent) == absent)
                broken("chave listada sem valor", section, key);
            (void)ini.readInteger(section, key, 0);
            (void)ini.readBool(section, key, false);
        }
    }
    return 0;
}
