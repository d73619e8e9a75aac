// Placeholder unit for a floor that has no sources yet.
