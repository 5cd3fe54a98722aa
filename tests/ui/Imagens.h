#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

// Where the widget tests leave the pictures they render, for a person to
// look at: "imagens/" beside the test program.
inline QString SalvaImagem(QWidget &w, const QString &nome)
{
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/imagens/");
    QDir().mkpath(pasta);
    const QString caminho = pasta + nome + QStringLiteral(".png");
    w.grab().save(caminho);
    return caminho;
}

inline QImage Imagem(QWidget &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}
