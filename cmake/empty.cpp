// Anchor source: qv_engine is made of the subsystems' objects.
