<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>Update the game</title></head>
<body>
<h1>Update the game</h1>
<p>A newer version of the game is needed. Build the current version from the repository and start it again.</p>
</body>
</html>
