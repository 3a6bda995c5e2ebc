// Settings store over QSettings.
