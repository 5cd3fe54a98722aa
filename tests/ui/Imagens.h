#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QString>
#include <QWidget>

// Where the widget tests leave the pictures they render, for a person to
// look at: "imagens/" beside the test program, "imagens/pt_BR/" for the run
// under the users' locale (the two runs may go on at the same time).
inline QString SalvaImagem(QWidget &w, const QString &nome)
{
    const QString local = QLocale().name();
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/imagens/") +
                          (local == QLatin1String("C") ? QString() : local + QLatin1Char('/'));
    QDir().mkpath(pasta);
    const QString caminho = pasta + nome + QStringLiteral(".png");
    w.grab().save(caminho);
    return caminho;
}

inline QImage Imagem(QWidget &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}
