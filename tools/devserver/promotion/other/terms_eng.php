<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>Terms of service</title></head>
<body>
<h1>Terms of service</h1>
<p>This is a development build of the game, for testing only.</p>
</body>
</html>
