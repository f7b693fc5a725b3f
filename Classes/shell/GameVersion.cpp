// Version text shown in logs and the settings panel.
extern const char* const kGameVersion = "1.0.0";
