namespace vendaria {}
