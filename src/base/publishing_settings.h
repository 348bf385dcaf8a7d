#pragma once

#include <QSettings>

#include <memory>

namespace orvel {

class UserDefaultsFile;

// A view of the user defaults over their private copy (UserDefaultsFile).
// When Qt writes the view's changes to the copy on its own, and when the
// view goes, the copy is handed on to the settings file.
class PublishingSettings : public QSettings {
  public:
    PublishingSettings(const QString &copyPath, std::shared_ptr<UserDefaultsFile> file);
    ~PublishingSettings() override;

    // Writes this view's changes to the copy and hands the copy on now.
    void syncAndPublish();

  protected:
    bool event(QEvent *event) override;

  private:
    std::shared_ptr<UserDefaultsFile> m_file;
};

} // namespace orvel
