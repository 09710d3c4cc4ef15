#pragma once
// TfrmeSearchFields: the "Комплект" panel of a register's criteria. It offers the user's
// stored column sets of the register (SEARCHTUNE) and rebuilds the result grid's columns from
// the chosen one, titled from the template field catalogue; without a chosen set the grid
// shows the register's own full column list.

#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace vendaria {

class TDBHintGrid;

// A result column: the field, its title and width in pixels.
struct TResultColumn {
    std::string field;
    QString title;
    int width = 80;
};

class TfrmeSearchFields : public QWidget {
    Q_OBJECT
public:
    // The description lines of the field catalogue for a catalogue document type ("--group"
    // lines and "@FIELD@ - caption" lines). Empty until the catalogue is installed.
    using TCatalogueSource = std::function<std::vector<std::string>(int documentType)>;
    static void SetCatalogueSource(TCatalogueSource source);
    // The catalogue lines of a document type (none while no catalogue is installed).
    static std::vector<std::string> CatalogueLines(int documentType);
    // The catalogue document type of a register code (4 -> 1, 5 -> 3, 6 -> 0, 7 -> 2, 8 -> 5,
    // 13 -> 6); raises "Не разпознат регистър за бланки." for another code.
    static int CatalogueType(int registerCode);
    // The caption map of description lines: column -> caption + "(group)".
    static std::map<std::string, QString> CaptionsFrom(const std::vector<std::string>& lines);

    explicit TfrmeSearchFields(QWidget* parent = nullptr);

    // Loads the register's sets of the user (ordered by title), the captions, and the "Комплект"
    // box from the program setting.
    void Setup(int registerCode, int userId);
    // Rebuilds the grid's columns from the chosen set, or from the register's own list when no
    // set is in use; with showHistory the event date, kind and user columns lead.
    void ApplyToGrid(TDBHintGrid& grid, bool showHistory,
                     const std::vector<TResultColumn>& registerColumns) const;
    // The columns ApplyToGrid would show (those the results lack are left out there).
    std::vector<TResultColumn> GridColumns(bool showHistory,
                                           const std::vector<TResultColumn>& registerColumns) const;

    int RegisterCode() const { return m_registerCode; }
    const std::map<std::string, QString>& Captions() const { return m_captions; }

    QComboBox* cbTitle;
    QCheckBox* chkTitle;
    QPushButton* btnEditFields;

private:
    // The column-set editor; the sets are read again when it closes.
    void editSets();

    int m_registerCode = 0;
    int m_userId = 0;
    std::vector<std::string> m_lists; // the column list of each item of cbTitle
    std::map<std::string, QString> m_captions;
};

} // namespace vendaria
