#pragma once

#include <QLabel>
#include <QStringList>

// A one-line label that shows outside texts (names, tags) of any length in
// the program's words: it never asks its layout for more width than the
// program's words take, elides each text to its share of the width it is
// given, and holds the whole text as its tooltip and accessible name.
class TElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit TElidedLabel(QWidget* Parent = nullptr);

    // Shows Pattern (the program's words, "%1" and "%2" where the texts go)
    // with Fields, one or two texts already cleaned for showing.
    void SetText(const QString& Pattern, const QStringList& Fields);
    // Pattern with the whole Fields, as the tooltip shows it.
    QString WholeText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    QString Filled(const QStringList& Fields) const;
    void Elide();

    QString FPattern;
    QStringList FFields;
};
