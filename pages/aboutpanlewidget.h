#pragma once

#include <QWidget>

class ConfigFile;
class QComboBox;
class QLabel;
class QTableWidget;
class QTabWidget;
class QTextBrowser;

// The about page: the about texts of the settings store ("AboutUs/title", "AboutUs/name",
// "AboutUs/copyright", "AboutUs/blog"), a short help on using the tool, and, unless the store's
// "Mode/mode" is 3, the frequently asked questions about the connection errors; and the choice
// of the interface's language.
class AboutPanleWidget : public QWidget
{
    Q_OBJECT

public:
    // The mode in which the frequently asked questions are not offered.
    static constexpr int ModeWithoutFaq = 3;
    static constexpr int QuestionsWidth = 312;
    static constexpr int SolutionWidth = 642;
    static constexpr int HeaderHeight = 35;

    // Reads the about texts and the mode from the given store, or from its own when none is
    // given.
    explicit AboutPanleWidget(ConfigFile *config = nullptr, QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }
    // The interface language: "System", "English", "中文"; the item data is what the settings
    // store keeps ("system", "en", "zh_CN"). A change is stored at once and shown from the next
    // start of the program.
    QComboBox *languageCombo() const { return m_languageCombo; }
    // The frequently asked questions table; null when the mode leaves it out.
    QTableWidget *faqTable() const { return m_faqTable; }

private:
    QWidget *buildAboutTab(ConfigFile *config);
    QWidget *buildLanguageChoice(QWidget *parent);
    QWidget *buildHelpTab(bool withFaq);
    QWidget *buildFaqTab();

    QTabWidget *m_tabs = nullptr;
    QTableWidget *m_faqTable = nullptr;
    QTextBrowser *m_help = nullptr;
    ConfigFile *m_config = nullptr;
    QComboBox *m_languageCombo = nullptr;
};
