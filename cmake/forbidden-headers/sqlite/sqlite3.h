#error "SQLite is engine_io's alone: this library may not include it"
