#include "uAppException.h"

#include "Exceptions.h"
#include "Messages.h"

namespace {

QString textoDe(const std::exception &e)
{
    if (auto *p = dynamic_cast<const plat::Exception *>(&e))
        return p->message();
    return QString::fromUtf8(e.what());
}

} // namespace

void TfrmAppException::AppException(const std::exception &e)
{
    if (dynamic_cast<const plat::EAbort *>(&e))
        return;
    const QString texto = textoDe(e);
    if (dynamic_cast<const plat::EConvertError *>(&e)) {
        plat::showMessage(QStringLiteral("Atenção"),
                          QStringLiteral("Data ou Número Inválido.\r Verifique se os dados "
                                         "digitados estão dentro da faixa permitida! O seguinte "
                                         "Erro Ocorreu:")
                              + texto,
                          plat::MsgIcon::Information);
        return;
    }
    plat::showMessage(QStringLiteral("Atenção"),
                      QStringLiteral("O seguinte erro ocorreu...\rErro:") + texto,
                      plat::MsgIcon::Information);
}
